#pragma once
// Where generated code quotes: the string literals and quoted names of each target language,
// found the way that language reads them (doubled quotes, backslash escapes, comments in
// which a quote character quotes nothing), so that a text-wide rewrite of the code can leave
// every quoted part exactly as written.
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

enum class CodeQuoting {
  Plain,    // no quoting at all
  Sql,      // '...' strings; "...", [...] and `...` names, each with its closing quote doubled; -- and /* */
  MySql,    // '...' and "..." strings (doubled quote or backslash escape), `...` names; -- , # and /* */
  Sas,      // '...' and "..." (name literals '...'n included), quotes doubled; /* */
  Spss,     // '...' and "...", quotes doubled; /* to */ or the line end, * comment lines
  Vb,       // "..." with "" inside; ' to the line end is a comment
  CFamily,  // "..." and '...' with backslash escapes; // and /* */ (C, C#, Java)
  Php,      // as CFamily, and # comments
  Fortran,  // '...' and "...", quotes doubled; ! comments
  Stata,    // "..." strings; * comment lines, // and /* */
};

// The quoted parts of the text as [start, end) ranges in order; an unclosed quote runs to the
// end. Comments are not quoted parts: only what they hide from the quote scan differs.
std::vector<std::pair<qsizetype, qsizetype>> quotedRanges(const QString& text, CodeQuoting language);

// Each replacement in turn over the whole text, every occurrence left to right without
// rescanning, outside the quoted parts only. None of the texts may hold a quote or comment
// character of the language, so that the quoted parts found once stay those of the result.
QString replaceOutsideQuotes(const QString& text, CodeQuoting language,
                             std::initializer_list<std::pair<QString, QString>> replacements);
