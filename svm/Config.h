#pragma once
// Readers of one named value from a key-value configuration file: lines pairing a key with a
// value after "=", "#" starting a comment. The first non-comment line whose first 80
// characters contain the key (as a substring) holds its value. The job itself takes every
// setting from its option arrays; these readers are for callers that keep a file.
//
// When the key is missing, its value cannot be read, or the file cannot be opened, notFound
// is set to 1 (it is left alone otherwise), the result is 0 (false, blanks), and a fatal
// block naming the key is appended to the log at logPath (nothing when logPath is empty).
#include <cstdint>
#include <string>
#include <string_view>

namespace korsvm {

// The integer after "=": the first item (ended by a blank, comma or slash), optionally signed.
int32_t readConfigInteger(std::string_view key, std::string_view path, int32_t& notFound,
                          std::string_view logPath = {});
// The real after "=", in fixed or exponent form ("1.5", "2e-3", "2d-3").
double readConfigReal(std::string_view key, std::string_view path, int32_t& notFound,
                      std::string_view logPath = {});
// The logical after "=": an optional ".", then T or F (either case), so T, .TRUE., false.
bool readConfigLogical(std::string_view key, std::string_view path, int32_t& notFound,
                       std::string_view logPath = {});
// The rest of the line after "=" and its following blanks, padded with blanks to 80 characters.
std::string readConfigString(std::string_view key, std::string_view path, int32_t& notFound,
                             std::string_view logPath = {});

}  // namespace korsvm
