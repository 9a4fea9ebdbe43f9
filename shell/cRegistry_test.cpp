/*
 * Exercises cRegistry through its public calls, with a fixture that points one object at a test
 * key under the current-user root. Most tests write through that object and read back through it
 * or a copy, so stored type, conversion and default are checked together. The data-access version
 * is the exception: it is set through the platform call and then read as a machine-wide value. The
 * program name and that version live outside the fixture's members, so TearDown resets them.
 */
#include "shell/cRegistry.h"

#include "platform/DataAccessVersion.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

namespace {
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramName("Korvalen");
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey("Software\\Korvalen\\Test");
    reg.setValueKey("Item");
  }
  void TearDown() override {
    setProgramName(QString());
    setDataAccessVersion(std::nullopt);
  }
  // The type the store reports for the value as it now stands.
  int32_t storedType() {
    // Works on a copy so the type code in reg stays put. Starting from 0 matters because a failed
    // read leaves the code as it was, so any other result came from the store.
    cRegistry reader = reg;
    reader.setValueType(0);
    reader.Value();
    return reader.ValueType();
  }
  // Declared before reg, so it is constructed first and destroyed last.
  ScopedSettingsStore store;
  cRegistry reg;
};
}  // namespace

TEST_F(RegistryTest, AbsentValueReadsAsDefaultAndKeepsTheValueType) {
  reg.setValueType(REG_DWORD);
  EXPECT_FALSE(reg.Value().isValid());  // no default set: empty
  reg.setDefault(QStringLiteral("fallback"));
  EXPECT_EQ(reg.Value().toString(), "fallback");
  // A read that finds nothing must not overwrite the type the caller chose for the next write.
  EXPECT_EQ(reg.ValueType(), REG_DWORD);
  EXPECT_FALSE(reg.KeyExists());
}

TEST_F(RegistryTest, TextIsStoredExpandableOnlyWithTwoPercentsApart) {
  struct Case { const char* text; int32_t type; };
  // Expandable needs two percent signs with at least one character between them: "%a%" qualifies,
  // "%%" has nothing between and "50%" has only one.
  for (const Case& c : {Case{"%PATH%;x", REG_EXPAND_SZ}, {"50%", REG_SZ}, {"%%", REG_SZ}, {"%a%", REG_EXPAND_SZ},
                        {"plain", REG_SZ}}) {
    reg.setValueType(REG_SZ);
    reg.setValue(QString::fromLatin1(c.text));
    EXPECT_EQ(storedType(), c.type) << c.text;
  }
}

TEST_F(RegistryTest, ExpandableTextReadsWithTheEnvironmentFilledIn) {
  qputenv("KOR_REGISTRY_TEST", "/opt/kor");
  reg.setValueType(REG_SZ);
  reg.setValue(QStringLiteral("%KOR_REGISTRY_TEST%;%NO_SUCH_VARIABLE_KOR%;x"));
  EXPECT_EQ(reg.Value().toString(), "/opt/kor;%NO_SUCH_VARIABLE_KOR%;x");
  EXPECT_EQ(reg.ValueType(), REG_EXPAND_SZ);
  qunsetenv("KOR_REGISTRY_TEST");
}

TEST_F(RegistryTest, NumbersAreWrittenOnlyFromWholeNumbers) {
  reg.setValueType(REG_DWORD);
  EXPECT_NO_THROW(reg.setValue(QStringLiteral("12")));  // text to a number type: nothing stored, no error
  // The default makes the skipped write visible: -7 comes back only if "12" was not stored.
  reg.setDefault(-7);
  EXPECT_EQ(reg.Value().toInt(), -7);
  EXPECT_TRUE(reg.KeyExists());  // the key itself was opened for the write

  reg.setValueType(REG_DWORD_BIG_ENDIAN);
  reg.setValue(-123456);
  EXPECT_EQ(reg.Value().toInt(), -123456);
  EXPECT_EQ(reg.ValueType(), REG_DWORD);  // stored little-endian
  reg.setValue(QVariant::fromValue<short>(300));
  EXPECT_EQ(reg.Value().toInt(), 300);
}

TEST_F(RegistryTest, BinaryValueRoundTripsUnchanged) {
  // The explicit length of 7 is needed because the data starts with a zero byte, where a plain C
  // string would end.
  const QByteArray bytes("\x00\x01\xFF\x7F\x80\x00z", 7);
  reg.setValueType(REG_BINARY);
  reg.setValue(bytes);
  const QByteArray read = reg.Value().toByteArray();
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(reg.ValueType(), REG_BINARY);
  reg.setValue(read);
  EXPECT_EQ(reg.Value().toByteArray(), bytes);

  try {
    reg.setValue(QStringLiteral("not bytes"));
    // FAIL leaves the test function, so it is reached only when setValue returns without raising.
    FAIL() << "a text written as binary must raise";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.number(), kRegistryKeyError);
    EXPECT_TRUE(e.source().isEmpty());
    EXPECT_TRUE(e.description().isEmpty());
  }
}

TEST_F(RegistryTest, KeysEnumerateTheirChildrenAndValuesWithoutRegardToCase) {
  EXPECT_TRUE(reg.CreateKey());
  QStringList names;
  int count = -1;
  EXPECT_TRUE(reg.EnumerateSections(names, count));
  EXPECT_EQ(count, 0);

  cRegistry parent = reg;
  // The path differs in case from the one created, yet "Test" must come back spelled as it was
  // stored.
  parent.setSectionKey("SOFTWARE\\korvalen");
  EXPECT_TRUE(parent.EnumerateSections(names, count));
  EXPECT_EQ(names, QStringList{"Test"});

  reg.setValueType(REG_SZ);
  reg.setValue(QStringLiteral("one"));
  reg.setValueKey("Second");
  reg.setValue(QStringLiteral("two"));
  EXPECT_TRUE(reg.EnumerateValues(names, count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(names.contains("Item") && names.contains("Second"));

  cRegistry missing;
  missing.setClassKey(HKEY_CURRENT_USER);
  missing.setSectionKey("Software\\Nowhere");
  EXPECT_TRUE(missing.EnumerateValues(names, count));
  EXPECT_EQ(count, 0);
}

TEST_F(RegistryTest, FailuresRaiseNumberedErrorsNamingTheKey) {
  try {
    reg.DeleteValue();
    FAIL();
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.number(), kRegistryKeyError);
    EXPECT_EQ(e.source(), "Korvalen.cRegistry");
    // The root appears as a signed 32-bit number: 0x80000001 is -2147483647.
    EXPECT_EQ(e.description(), "Failed to open key '-2147483647',Section: 'Software\\Korvalen\\Test' for delete access");
  }
  reg.CreateKey();
  EXPECT_THROW(reg.DeleteValue(), RegistryError);  // key there, value not

  cRegistry parent = reg;
  parent.setSectionKey("Software\\Korvalen");
  // Keys must be deleted from the leaf upwards; the parent can go only after reg has removed its
  // own key.
  EXPECT_THROW(parent.DeleteKey(), RegistryError);  // still has a subkey
  EXPECT_TRUE(reg.DeleteKey());
  EXPECT_FALSE(reg.KeyExists());
  EXPECT_TRUE(parent.DeleteKey());

  cRegistry noRoot;
  noRoot.setSectionKey("x");
  EXPECT_FALSE(noRoot.KeyExists());
  EXPECT_THROW(noRoot.CreateKey(), RegistryError);
}

TEST_F(RegistryTest, DataAccessVersionIsAnsweredByThePlatformAndCannotBeWritten) {
  cRegistry machine;
  machine.setClassKey(HKEY_LOCAL_MACHINE);
  machine.setSectionKey("SOFTWARE\\MICROSOFT\\DataAccess");
  machine.setValueKey("FullInstallVer");
  setDataAccessVersion(QStringLiteral("2.81.1117.0"));
  EXPECT_TRUE(machine.KeyExists());
  EXPECT_EQ(machine.Value().toString(), "2.81.1117.0");
  QStringList names;
  int count = 0;
  machine.EnumerateValues(names, count);
  EXPECT_EQ(names, QStringList{"FullInstallVer"});
  machine.setValueType(REG_SZ);
  try {
    machine.setValue(QStringLiteral("9.9"));
    FAIL();
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.number(), kRegistryWriteError);
  }
  setDataAccessVersion(QString());
  EXPECT_FALSE(machine.KeyExists());
}

TEST_F(RegistryTest, FileAssociationWritesBothClassRoots) {
  reg.CreateEXEAssociation("/opt/kor/Korvalen", "Korvalen.Model", "Korvalen weights file", "kwf", "", true);
  cRegistry read;
  read.setClassKey(HKEY_CLASSES_ROOT);
  // No value name is set on read, so it reads each key's unnamed value.
  read.setSectionKey("Korvalen.Model\\shell\\print\\command");
  EXPECT_EQ(read.Value().toString(), "\"/opt/kor/Korvalen\" /p \"%1\"");
  read.setSectionKey(".kwf");
  EXPECT_EQ(read.Value().toString(), "Korvalen.Model");
  read.setClassKey(HKEY_LOCAL_MACHINE);
  read.setSectionKey("SOFTWARE\\Classes\\Korvalen.Model\\shell\\open");
  // The association was created with an empty open text, which falls back to "&Open".
  EXPECT_EQ(read.Value().toString(), "&Open");
  // Items come in threes, so a list of two is refused.
  EXPECT_THROW(reg.CreateAdditionalEXEAssociations("Korvalen.Model", {"a", "b"}), RegistryError);
}
