/*
 * Looks up one key in a text file and converts the text after its "=" to an integer, real, logical
 * or string. The four public readers differ only in the parser they hand to readValue, which does
 * the search through findValue and sends every failure through report. The file is opened and
 * scanned anew on each call, so nothing is cached between keys.
 */
#include "svm/Config.h"

#include "svm/SvmLog.h"

#include <charconv>
#include <fstream>
#include <optional>

namespace korsvm {

namespace {
// Serves both as the part of a line that is searched and as the fixed length of a string result.
constexpr size_t kLineLength = 80;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

enum class Lookup { Found, Missing, NoFile };

// The value text of the key's line: everything after its first "=" (nullopt when the line
// has none).
Lookup findValue(std::string_view key, std::string_view path, std::optional<std::string>& value) {
  std::ifstream in{std::string(trimRight(path))};
  if (!in) return Lookup::NoFile;
  const std::string_view wanted = trimRight(key);
  std::string line;
  while (std::getline(in, line)) {
    // Files with CRLF line ends would otherwise leave a carriage return at the end of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLength) line.resize(kLineLength);
    // Only a "#" in the very first column marks a comment; an indented one is searched like any
    // other line.
    if (!line.empty() && line[0] == '#') continue;
    // The match may fall anywhere, even in the value: key "eps" is answered by an earlier line
    // "eps_tol = 1". Keys that contain one another therefore depend on line order.
    if (line.find(wanted) == std::string::npos) continue;
    const size_t equals = line.find('=');
    if (equals != std::string::npos) value = line.substr(equals + 1);
    // The first matching line ends the search even without "=". The value then stays empty and
    // readValue reports it as unreadable.
    return Lookup::Found;
  }
  return Lookup::Missing;
}

// The first list item of a value text: leading blanks skipped, ended by a blank, comma or slash.
std::string_view firstItem(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  // "12, 5" gives "12" and "1/2" gives "1"; text that starts with a comma gives an empty item.
  size_t end = start;
  while (end < text.size() && !isBlank(text[end]) && text[end] != ',' && text[end] != '/') ++end;
  return text.substr(start, end - start);
}

void report(std::string_view message, int32_t& notFound, std::string_view logPath) {
  // The flag is set with or without a log. It is never reset here, so a caller can share one flag
  // over several reads but must clear it first.
  notFound = 1;
  if (!trimRight(logPath).empty()) logFatal(message, logPath);
}

// Finds the key and converts its value with parse; on any failure reports and answers fallback.
template <typename T, typename Parse>
T readValue(std::string_view key, std::string_view path, int32_t& notFound,
            std::string_view logPath, T fallback, Parse parse) {
  std::optional<std::string> value;
  const std::string keyText(trimRight(key));
  switch (findValue(key, path, value)) {
    case Lookup::NoFile:
      report(" Configuration file " + std::string(trimRight(path)) + " cannot be opened - key " +
                 keyText + " not found !!",
             notFound, logPath);
      return fallback;
    case Lookup::Missing:
      report(" Key " + keyText + " not found !!", notFound, logPath);
      return fallback;
    case Lookup::Found:
      break;
  }
  if (value) {
    if (std::optional<T> parsed = parse(*value)) return *parsed;
  }
  report(" Key " + keyText + " has no readable value !!", notFound, logPath);
  return fallback;
}
}  // namespace

int32_t readConfigInteger(std::string_view key, std::string_view path, int32_t& notFound,
                          std::string_view logPath) {
  return readValue<int32_t>(key, path, notFound, logPath, 0, [](std::string_view text) -> std::optional<int32_t> {
    std::string_view item = firstItem(text);
    // from_chars does not accept a leading plus sign, so it is removed beforehand.
    if (!item.empty() && item[0] == '+') item.remove_prefix(1);
    int32_t result = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), result);
    // The whole item must be consumed, so "12abc" is refused, as is a number too large for 32
    // bits.
    if (item.empty() || error != std::errc() || end != item.data() + item.size()) return std::nullopt;
    return result;
  });
}

double readConfigReal(std::string_view key, std::string_view path, int32_t& notFound,
                      std::string_view logPath) {
  return readValue<double>(key, path, notFound, logPath, 0.0, [](std::string_view text) -> std::optional<double> {
    // A copy, because the exponent letter is rewritten: "2d-3" becomes "2e-3" and reads as 0.002.
    std::string item(firstItem(text));
    if (!item.empty() && item[0] == '+') item.erase(0, 1);
    for (char& c : item)
      if (c == 'd' || c == 'D') c = 'e';  // the double-precision exponent letter
    double result = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), result);
    if (item.empty() || error != std::errc() || end != item.data() + item.size()) return std::nullopt;
    return result;
  });
}

bool readConfigLogical(std::string_view key, std::string_view path, int32_t& notFound,
                       std::string_view logPath) {
  return readValue<bool>(key, path, notFound, logPath, false, [](std::string_view text) -> std::optional<bool> {
    std::string_view item = firstItem(text);
    if (!item.empty() && item[0] == '.') item.remove_prefix(1);
    if (item.empty()) return std::nullopt;
    // Only the first letter after an optional dot decides; the rest of the word is not checked.
    if (item[0] == 'T' || item[0] == 't') return true;
    if (item[0] == 'F' || item[0] == 'f') return false;
    return std::nullopt;
  });
}

std::string readConfigString(std::string_view key, std::string_view path, int32_t& notFound,
                             std::string_view logPath) {
  std::string text = readValue<std::string>(
      key, path, notFound, logPath, std::string(), [](std::string_view value) -> std::optional<std::string> {
        size_t start = 0;
        while (start < value.size() && value[start] == ' ') ++start;
        return std::string(value.substr(start));
      });
  // Also applies after a failure, so the caller gets 80 characters in either case, all blanks when
  // nothing was read.
  text.resize(kLineLength, ' ');
  return text;
}

}  // namespace korsvm
