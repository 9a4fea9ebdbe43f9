/*
 * Offers a registry's keys and typed values on top of the program's own settings store. The caller
 * sets KeyRoot, KeyPath, ValueName and ValueTypeCode on the object, and the methods act on what
 * those hold at that moment, so they must be set before a call. Paths are normalised and turned
 * into prefixed entry names; stored data passes through encode and decode. One machine-wide value
 * is answered from dataAccessVersion() instead of the store and cannot be written or deleted here.
 * Reads fall back to DefaultValue, while refused writes and deletions throw RegistryError, apart
 * from a number of the wrong type, which is ignored.
 */
#include "shell/cRegistry.h"

#include "platform/DataAccessVersion.h"
#include "platform/Settings.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstring>

namespace {

// The store: application "Registry", one section per root. A key is the entry
// "K:path" (every ancestor has its own), a value "V:path\\\\name" holding "type:hex bytes".
// A key path never holds an empty component, so its first "\\\\" ends it.
const QString kStore = QStringLiteral("Registry");
// Key A\B with a value named C takes the entries K:A, K:A\B and V:A\B\\C. An empty value name, the
// key's default value, gives an entry that ends at the separator.
const QString kKeyPrefix = QStringLiteral("K:");
const QString kValuePrefix = QStringLiteral("V:");
const QString kNameSeparator = QStringLiteral("\\\\");

// The root constants have their top bit set and are negative as int32_t, hence the unsigned
// comparison. An unknown root gives an empty name, which callers test for.
QString rootName(int32_t root) {
  switch (static_cast<uint32_t>(root)) {
    case 0x80000000u: return QStringLiteral("HKEY_CLASSES_ROOT");
    case 0x80000001u: return QStringLiteral("HKEY_CURRENT_USER");
    case 0x80000002u: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case 0x80000003u: return QStringLiteral("HKEY_USERS");
    case 0x80000004u: return QStringLiteral("HKEY_PERFORMANCE_DATA");
    case 0x80000005u: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case 0x80000006u: return QStringLiteral("HKEY_DYN_DATA");
  }
  return QString();
}

QString normalPath(const QString& path) {
  return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct StoredValue {
  int32_t type = 0;
  QByteArray data;
};

// The machine-wide value answered by the platform.
const QString kDataAccessPath = QStringLiteral("SOFTWARE\\MICROSOFT\\DataAccess");
const QString kDataAccessValue = QStringLiteral("FullInstallVer");

bool machineKnown() { return !dataAccessVersion().isEmpty(); }

bool isMachineKey(int32_t root, const QString& path) { return root == HKEY_LOCAL_MACHINE && samePath(path, kDataAccessPath); }

bool isMachineValue(int32_t root, const QString& path, const QString& name) {
  return isMachineKey(root, path) && samePath(name, kDataAccessValue);
}

// The machine key and its ancestors exist while the platform knows a version.
bool machineKeyExists(int32_t root, const QString& path) {
  if (root != HKEY_LOCAL_MACHINE || !machineKnown()) return false;
  // The added backslash makes only whole components count: SOFTWARE is an ancestor, SOFT is not.
  // The empty path is the root itself.
  return path.isEmpty() || samePath(path, kDataAccessPath) ||
         kDataAccessPath.startsWith(path + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// Type 1 with the text Hi gives 1:486900, the last byte being the terminator added by textData.
QString encode(const StoredValue& value) {
  return QString::number(value.type) + QLatin1Char(':') + QString::fromLatin1(value.data.toHex());
}

bool decode(const QString& text, StoredValue& value) {
  const int colon = text.indexOf(QLatin1Char(':'));
  // Refuses a missing colon as well as a leading one, so the empty string read for an absent entry
  // fails here and the caller can use its default.
  if (colon <= 0) return false;
  bool ok = false;
  value.type = text.left(colon).toInt(&ok);
  if (!ok) return false;
  value.data = QByteArray::fromHex(text.mid(colon + 1).toLatin1());
  return true;
}

bool storedKeyExists(const QString& root, const QString& path) {
  // Key entries are saved with an empty text, so an empty answer would not tell present from
  // absent. The control character is a default that storeKey does not write, and getting it back
  // means there is no entry.
  return path.isEmpty() || GetSetting(kStore, root, kKeyPrefix + path, QStringLiteral("\x01")) != QStringLiteral("\x01");
}

void storeKey(const QString& root, const QString& path) {
  const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  QString prefix;
  // A\B\C writes K:A, then K:A\B, then K:A\B\C, skipping those already there. An empty path writes
  // nothing, as the root needs no entry.
  for (const QString& part : parts) {
    prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
    if (!storedKeyExists(root, prefix)) SaveSetting(kStore, root, kKeyPrefix + prefix, QString());
  }
}

QStringList storedEntries(const QString& root) { return GetSettingKeys(kStore, root); }

// Names directly below `prefix` among the entries that start with it, first spelling kept.
void appendUnique(QStringList& names, const QString& name) {
  // The same name can arrive many times: below A, both K:A\B and K:A\B\C yield B.
  for (const QString& n : names)
    if (samePath(n, name)) return;
  names << name;
}

// Text is kept as UTF-8 with a closing zero byte, which dataText takes off again.
QByteArray textData(const QString& text) {
  QByteArray data = text.toUtf8();
  data.append('\0');
  return data;
}

QString dataText(QByteArray data) {
  // Removes one zero byte at most, so zeros inside a multi-string stay in the returned text.
  if (data.endsWith('\0')) data.chop(1);
  return QString::fromUtf8(data);
}

int32_t littleEndian(const QByteArray& data) {
  uint32_t value = 0;
  // Bytes 2C 01 00 00 give 300. Short data counts its missing high bytes as zero and bytes after
  // the fourth are ignored. The step through uint8_t stops a byte such as FF from being
  // sign-extended over the higher ones.
  for (int i = 0; i < 4 && i < data.size(); ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
  return static_cast<int32_t>(value);
}

int32_t SwapBytes(int32_t value) {
  // Unsigned, so the right shifts bring in zeros for negative numbers too: 0x01020304 becomes
  // 0x04030201.
  const uint32_t v = static_cast<uint32_t>(value);
  return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

// %NAME% becomes the environment's value; a name the environment lacks stays as written.
QString ExpandEnvironmentString(const QString& text) {
  // At least one character must stand between the signs, so %% is left as it is.
  static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  QString out;
  int last = 0;
  // Copies the text between matches and replaces the matches in one pass, so a % inside an
  // inserted value is not expanded again. An unknown name uses up both its signs: in %A%B% with A
  // unknown, B is not looked up.
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    out += env.contains(name) ? env.value(name) : m.captured(0);
    last = m.capturedEnd();
  }
  return out + text.mid(last);
}

// Type 2 when a "%" is followed, two or more characters on, by another.
bool looksExpandable(const QString& text) {
  const int first = text.indexOf(QLatin1Char('%'));
  // %a% qualifies and %% does not. So does 5% to 10%, which still reads back unchanged unless the
  // environment has a variable with the name between the signs.
  return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

QString sourceName() { return programName() + QStringLiteral(".cRegistry"); }

}  // namespace

// The base class is built before the members, so it has copied the text by the time description is
// moved away.
RegistryError::RegistryError(int32_t number, QString source, QString description)
    : std::runtime_error(description.toStdString()),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

// Does not return. Callers rely on that and carry on below it as if the refused case could not
// occur.
void cRegistry::raise(int32_t number, const QString& description) const {
  throw RegistryError(number, sourceName(), description);
}

bool cRegistry::KeyExists() const {
  const QString root = rootName(KeyRoot);
  if (root.isEmpty()) return false;
  const QString path = normalPath(KeyPath);
  // For a known root the empty path counts as an existing key.
  return machineKeyExists(KeyRoot, path) || storedKeyExists(root, path);
}

bool cRegistry::CreateKey() {
  const QString root = rootName(KeyRoot);
  if (root.isEmpty()) raise(kRegistryKeyError, QStringLiteral("Failed to create registry Key: '") + KeyPath);
  storeKey(root, normalPath(KeyPath));
  // Also true when the key was already there; failure is reported only by the exception.
  return true;
}

bool cRegistry::DeleteKey() {
  const QString root = rootName(KeyRoot);
  const QString path = normalPath(KeyPath);
  const QString failure = QStringLiteral("Failed to delete registry Key: '") + QString::number(KeyRoot) +
                          QStringLiteral("',Section: '") + KeyPath;
  // Like the real registry: no root, no machine key, no key that still has subkeys.
  if (root.isEmpty() || path.isEmpty() || isMachineKey(KeyRoot, path) || !storedKeyExists(root, path))
    raise(kRegistryKeyError, failure);
  // Machine subkeys count too: SOFTWARE under HKEY_LOCAL_MACHINE cannot be deleted while the
  // platform knows a version, even if nothing is stored below it.
  QStringList subkeys;
  int count = 0;
  EnumerateSections(subkeys, count);
  if (count > 0) raise(kRegistryKeyError, failure);
  // Ending in the separator, the prefix matches this key's own values but not those of a key AB
  // when A is deleted.
  const QString valuePrefix = kValuePrefix + path + kNameSeparator;
  for (const QString& entry : storedEntries(root))
    if (entry.startsWith(valuePrefix, Qt::CaseInsensitive)) DeleteSetting(kStore, root, entry);
  DeleteSetting(kStore, root, kKeyPrefix + path);
  return true;
}

bool cRegistry::DeleteValue() {
  const QString root = rootName(KeyRoot);
  const QString path = normalPath(KeyPath);
  if (root.isEmpty() || !KeyExists())
    raise(kRegistryKeyError, QStringLiteral("Failed to open key '") + QString::number(KeyRoot) +
                                 QStringLiteral("',Section: '") + KeyPath + QStringLiteral("' for delete access"));
  const QString entry = kValuePrefix + path + kNameSeparator + ValueName;
  // An encoded value holds at least a type and a colon, so an empty answer can only mean the entry
  // is absent.
  const bool present = GetSetting(kStore, root, entry, QString()) != QString();
  if (!present || isMachineValue(KeyRoot, path, ValueName))
    raise(kRegistryKeyError, QStringLiteral("Failed to delete registry Key: '") + QString::number(KeyRoot) +
                                 QStringLiteral("',Section: '") + KeyPath + QStringLiteral("',Key: '") + ValueName);
  DeleteSetting(kStore, root, entry);
  return true;
}

QVariant cRegistry::Value() {
  const QString root = rootName(KeyRoot);
  const QString path = normalPath(KeyPath);
  if (root.isEmpty()) return DefaultValue;
  StoredValue stored;
  if (isMachineValue(KeyRoot, path, ValueName)) {
    const QString version = dataAccessVersion();
    // The store is not consulted for this value, even when the platform has no version to give.
    if (version.isEmpty()) return DefaultValue;
    stored = {REG_SZ, textData(version)};
  } else if (!decode(GetSetting(kStore, root, kValuePrefix + path + kNameSeparator + ValueName, QString()), stored)) {
    return DefaultValue;
  }
  // Set only when a value was found, so after a default the former type remains. A following
  // setValue uses this type unless the caller changes it.
  ValueTypeCode = stored.type;
  switch (stored.type) {
    case REG_SZ:
    case REG_MULTI_SZ: return dataText(stored.data);
    case REG_EXPAND_SZ: return ExpandEnvironmentString(dataText(stored.data));
    // Returned as a signed number: FF FF FF FF reads as -1.
    case REG_DWORD: return littleEndian(stored.data);
    case REG_DWORD_BIG_ENDIAN: return SwapBytes(littleEndian(stored.data));
    default: return stored.data;
  }
}

void cRegistry::setValue(const QVariant& value) {
  const QString root = rootName(KeyRoot);
  const QString path = normalPath(KeyPath);
  const QString failure = QStringLiteral("Failed to set registry value Key: '") + QString::number(KeyRoot) +
                          QStringLiteral("',Section: '") + KeyPath + QStringLiteral("',Key: '") + ValueName +
                          QStringLiteral("' to value: '") + value.toString() + QStringLiteral("'");
  if (root.isEmpty()) raise(kRegistryKeyError, failure);
  // The machine-wide value belongs to the platform; writing it fails as writing a
  // protected value would, and leaves the store as it was.
  if (isMachineValue(KeyRoot, path, ValueName)) raise(kRegistryWriteError, failure);
  // The key and its ancestors are created before the value is checked, so they remain even if the
  // value is then refused.
  storeKey(root, path);

  StoredValue stored;
  bool written = true;
  switch (ValueTypeCode) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      const QString text = value.toString();
      // The text decides between the two types, whichever of them ValueTypeCode names.
      stored = {looksExpandable(text) ? REG_EXPAND_SZ : REG_SZ, textData(text)};
      break;
    }
    case REG_BINARY:
      // Only a QByteArray is accepted. This error carries neither source nor description, unlike
      // those made by raise.
      if (value.metaType().id() != QMetaType::QByteArray) throw RegistryError(kRegistryKeyError, QString(), QString());
      stored = {REG_BINARY, value.toByteArray()};
      break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
      const int id = value.metaType().id();
      if (id != QMetaType::Int && id != QMetaType::Short) return;  // not a whole number: nothing stored
      const int32_t number = value.toInt();
      QByteArray data(4, '\0');
      // Lowest byte first, the order littleEndian reads: 300 is stored as 2C 01 00 00. Both number
      // types are stored as REG_DWORD, so reading the number back needs no swap.
      for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((static_cast<uint32_t>(number) >> (8 * i)) & 0xFF);
      stored = {REG_DWORD, data};
      break;
    }
    // Types without a case above, such as REG_MULTI_SZ, can be read but not written.
    default: written = false;
  }
  if (!written) raise(kRegistryWriteError, failure);
  SaveSetting(kStore, root, kValuePrefix + path + kNameSeparator + ValueName, encode(stored));
  LastValue = value;
}

bool cRegistry::EnumerateValues(QStringList& names, int& count) const {
  names.clear();
  count = 0;
  // A missing key is not an error: the list is empty, the count 0 and the result true.
  if (!KeyExists()) return true;
  const QString root = rootName(KeyRoot);
  const QString path = normalPath(KeyPath);
  // Goes in first, so a stored entry of the same name is dropped by appendUnique.
  if (isMachineKey(KeyRoot, path) && machineKnown()) names << kDataAccessValue;
  const QString prefix = kValuePrefix + path + kNameSeparator;
  for (const QString& entry : storedEntries(root))
    if (entry.startsWith(prefix, Qt::CaseInsensitive)) appendUnique(names, entry.mid(prefix.size()));
  count = static_cast<int>(names.size());
  return true;
}

bool cRegistry::EnumerateSections(QStringList& names, int& count) const {
  names.clear();
  count = 0;
  if (!KeyExists()) return true;
  const QString root = rootName(KeyRoot);
  const QString path = normalPath(KeyPath);
  // With path SOFTWARE, the full path SOFTWARE\MICROSOFT\DataAccess yields MICROSOFT, the first
  // component after this prefix. The key itself lacks the trailing backslash and is passed over.
  // For a root the prefix is empty, so top-level names are listed.
  const QString below = path.isEmpty() ? QString() : path + QLatin1Char('\\');
  auto addChildOf = [&](const QString& fullPath) {
    if (!fullPath.startsWith(below, Qt::CaseInsensitive) || fullPath.size() == below.size()) return;
    appendUnique(names, fullPath.mid(below.size()).section(QLatin1Char('\\'), 0, 0));
  };
  if (machineKeyExists(KeyRoot, path)) addChildOf(kDataAccessPath);
  for (const QString& entry : storedEntries(root))
    if (entry.startsWith(kKeyPrefix)) addChildOf(entry.mid(kKeyPrefix.size()));
  count = static_cast<int>(names.size());
  return true;
}

// Writes the text under HKEY_CLASSES_ROOT and again under SOFTWARE\Classes of HKEY_LOCAL_MACHINE,
// because the store keeps the roots as separate sections. KeyPath is put back afterwards, but
// KeyRoot stays at HKEY_LOCAL_MACHINE.
void cRegistry::WriteClassValue(const QString& text) {
  KeyRoot = HKEY_CLASSES_ROOT;
  setValue(text);
  KeyRoot = HKEY_LOCAL_MACHINE;
  const QString former = KeyPath;
  KeyPath = QStringLiteral("SOFTWARE\\Classes\\") + former;
  setValue(text);
  KeyPath = former;
}

void cRegistry::CreateEXEAssociation(const QString& programPath, const QString& className,
                                     const QString& classDescription, const QString& fileExtension,
                                     const QString& openText, bool print, const QString& printText, bool newItem,
                                     const QString& newText, bool install, const QString& installText,
                                     int iconIndex) {
  QString quoted = programPath;
  if (!quoted.startsWith(QLatin1Char('"'))) quoted.prepend(QLatin1Char('"'));
  // The size test covers an empty path: the single quote just put in front would otherwise pass
  // for the closing one.
  if (!quoted.endsWith(QLatin1Char('"')) || quoted.size() == 1) quoted.append(QLatin1Char('"'));
  const QString placeholder = QStringLiteral("\"%1\"");
  // With an empty ValueName the texts become the default values of their keys. These settings, and
  // the last KeyPath written, stay on the object after the call.
  ValueTypeCode = REG_SZ;
  ValueName.clear();
  auto write = [&](const QString& path, const QString& text) {
    KeyPath = path;
    WriteClassValue(text);
  };
  const QString shell = className + QStringLiteral("\\shell\\");
  // For extension abc and class Demo, .abc holds Demo, and Demo\shell\open\command holds the
  // quoted program followed by "%1", which the Windows shell replaces with the file's path.
  write(QStringLiteral(".") + fileExtension, className);
  write(className, classDescription);
  write(shell + QStringLiteral("open"), openText.isEmpty() ? QStringLiteral("&Open") : openText);
  write(shell + QStringLiteral("open\\command"), quoted + QLatin1Char(' ') + placeholder);
  if (print) {
    write(shell + QStringLiteral("print"), printText.isEmpty() ? QStringLiteral("&Print") : printText);
    write(shell + QStringLiteral("print\\command"), quoted + QStringLiteral(" /p ") + placeholder);
  }
  if (install) {
    write(shell + QStringLiteral("add"), installText.isEmpty() ? QStringLiteral("&Install ") + fileExtension : installText);
    write(shell + QStringLiteral("add\\command"), quoted + QStringLiteral(" /a ") + placeholder);
  }
  if (newItem) {
    write(shell + QStringLiteral("new"), newText.isEmpty() ? QStringLiteral("&New") : newText);
    write(shell + QStringLiteral("new\\command"), quoted + QStringLiteral(" /n ") + placeholder);
  }
  // A negative index means no icon entry; 0 is a valid index, the first icon in the program.
  if (iconIndex >= 0) write(className + QStringLiteral("\\DefaultIcon"), quoted + QLatin1Char(',') + QString::number(iconIndex));
}

void cRegistry::CreateAdditionalEXEAssociations(const QString& className, const QStringList& items) {
  // Both checks come before the first write, so a refused call stores nothing. An empty list
  // passes this one.
  if (items.size() % 3 != 0)
    raise(kRegistryParameterError,
          QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command"));
  KeyPath = className;
  if (!KeyExists())
    raise(kRegistryNoClassError, QStringLiteral("Error - attempt to create additional associations before class defined."));
  ValueTypeCode = REG_SZ;
  ValueName.clear();
  // Items come in threes: key name of the verb, menu text, command. Six items define two verbs.
  // The command is written as given, so the caller supplies any quotes and "%1".
  for (int i = 0; i < items.size(); i += 3) {
    const QString verb = className + QStringLiteral("\\shell\\") + items[i];
    KeyPath = verb;
    WriteClassValue(items[i + 1]);
    KeyPath = verb + QStringLiteral("\\command");
    WriteClassValue(items[i + 2]);
  }
}
