#pragma once
// The registry class: one object names a root key, a key path and a value name, and
// reads, writes, creates, deletes and enumerates through them. Linux has no registry:
// every key lives in a per-user store ("Registry" in the settings folder, one section
// per root), except the one machine-wide value the start-up check reads, the data-access
// version, which the platform answers (platform/DataAccessVersion.h) and nobody writes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <stdexcept>

// Root key handles, as the classic 32-bit values.
inline constexpr int32_t HKEY_CLASSES_ROOT = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t HKEY_LOCAL_MACHINE = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t HKEY_USERS = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t HKEY_CURRENT_CONFIG = static_cast<int32_t>(0x80000005u);

// Value type codes.
enum RegistryValueType : int32_t {
  REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_DWORD_BIG_ENDIAN = 5, REG_MULTI_SZ = 7,
};

// Error numbers: 26001 for key and value failures; the object-error base plus 27049,
// 27050, 27052 and 27053 for a failed write, a failed enumeration and the two
// association errors.
inline constexpr int32_t kObjectErrorBase = static_cast<int32_t>(0x80040000u);
inline constexpr int32_t kRegistryKeyError = 26001;
inline constexpr int32_t kRegistryWriteError = kObjectErrorBase + 27049;
inline constexpr int32_t kRegistryEnumerateError = kObjectErrorBase + 27050;
inline constexpr int32_t kRegistryParameterError = kObjectErrorBase + 27052;
inline constexpr int32_t kRegistryNoClassError = kObjectErrorBase + 27053;

// An error raised to the caller: number, source and description, as the classic error object.
class RegistryError : public std::runtime_error {
 public:
  RegistryError(int32_t number, QString source, QString description);
  int32_t number() const { return number_; }
  const QString& source() const { return source_; }
  const QString& description() const { return description_; }

 private:
  int32_t number_;
  QString source_;
  QString description_;
};

class cRegistry {
 public:
  bool KeyExists() const;
  bool CreateKey();
  bool DeleteKey();
  bool DeleteValue();

  // Read: converted by the stored type (text for 1, 2 and 7, a 32-bit number for 4 and 5,
  // the stored bytes for any other type); Default when the value cannot be read.
  QVariant Value();
  // Write by ValueType: text for 1 and 2 (2 when it holds "%...%"), a byte array for 3,
  // a 16- or 32-bit whole number for 4 and 5 (anything else is quietly not written).
  void setValue(const QVariant& value);

  // Names in order; count = names.size(). True also when the key cannot be opened.
  bool EnumerateValues(QStringList& names, int& count) const;
  bool EnumerateSections(QStringList& names, int& count) const;

  void CreateEXEAssociation(const QString& programPath, const QString& className, const QString& classDescription,
                            const QString& fileExtension, const QString& openText = QString(),
                            bool print = false, const QString& printText = QString(), bool newItem = false,
                            const QString& newText = QString(), bool install = false,
                            const QString& installText = QString(), int iconIndex = -1);
  // Items in threes: verb name, menu text, command line.
  void CreateAdditionalEXEAssociations(const QString& className, const QStringList& items);

  int32_t ValueType() const { return ValueTypeCode; }
  void setValueType(int32_t type) { ValueTypeCode = type; }
  int32_t ClassKey() const { return KeyRoot; }
  void setClassKey(int32_t root) { KeyRoot = root; }
  QString SectionKey() const { return KeyPath; }
  void setSectionKey(const QString& path) { KeyPath = path; }
  QString ValueKey() const { return ValueName; }
  void setValueKey(const QString& name) { ValueName = name; }
  QVariant Default() const { return DefaultValue; }
  void setDefault(const QVariant& value) { DefaultValue = value; }
  QVariant lastValue() const { return LastValue; }

 private:
  void WriteClassValue(const QString& text);
  [[noreturn]] void raise(int32_t number, const QString& description) const;

  int32_t KeyRoot = 0;
  QString KeyPath;
  QString ValueName;
  int32_t ValueTypeCode = 0;
  QVariant DefaultValue;
  QVariant LastValue;
};
