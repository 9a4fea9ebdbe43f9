#pragma once
// Addresses of the maker and of the data-access vendor, fixed by the build. Each can be
// replaced by a key of section "Settings" (named beside it) without a new build.
#include <QString>

inline constexpr const char* kMakerWebAddress = "https://korvalen.example.org/";           // "MakerWebAddress"
inline constexpr const char* kMakerNewsgroupAddress = "https://korvalen.example.org/forum/";  // "NewsgroupAddress"
inline constexpr const char* kSupportEmail = "mailto:support@korvalen.example.org";         // "SupportEmail"
// Where the data-access components come from on this platform: the SQLite driver package.
inline constexpr const char* kDataAccessVendorAddress =
    "https://packages.debian.org/bookworm/libqt6sql6-sqlite";                                   // "DataAccessVendorAddress"

QString makerWebAddress();
QString makerNewsgroupAddress();
QString supportEmailAddress();
QString dataAccessVendorAddress();
