/*
 * Answers two questions over 1-based or otherwise bounded arrays and string lists, holding no
 * state: whether a recoded field stays an input, and which variables a tree's rules name, the
 * resulting list then being laid out as text.
 */
#include "workbench/setup/InputShortcuts.h"

#include <stdexcept>

bool fieldStaysInput(const QString& field, const Array1<QString>& recodeNames, const Array1<QString>& recodeSources,
                     const QStringList& keep) {
  if (recodeSources.empty()) return false;
  // A field may have several rows, so a row that fails the keep list does not end the search.
  for (int64_t row = recodeSources.lbound(); row <= recodeSources.ubound(); ++row) {
    if (recodeSources(row) != field) continue;
    // Names may have narrower bounds than sources; a row outside them is judged by its source
    // alone.
    const bool named = row >= recodeNames.lbound() && row <= recodeNames.ubound() && !recodeNames.empty() &&
                       keep.contains(recodeNames(row));
    if (named || keep.contains(recodeSources(row))) return true;
  }
  return false;
}

QStringList treeVariableNames(const Array1<QString>& rules, const Array1<QString>& nodeDescriptions) {
  if (rules.empty()) throw std::out_of_range("Subscript out of range");
  QStringList names{QString()};
  for (int64_t r = rules.lbound(); r <= rules.ubound(); ++r) {
    // An empty rule still splits into one empty part, which is no number and so throws.
    for (const QString& part : rules(r).split(QLatin1Char(','))) {
      bool whole = false;
      const int64_t node = part.trimmed().toLongLong(&whole);
      if (!whole || nodeDescriptions.empty() || node < nodeDescriptions.lbound() || node > nodeDescriptions.ubound())
        throw std::out_of_range("Subscript out of range");
      const QString& description = nodeDescriptions(node);
      if (description.isEmpty()) continue;
      // "Age: under 30" gives "Age"; a second node on Age adds nothing.
      const QString name = description.section(QLatin1Char(':'), 0, 0);
      if (!names.contains(name)) names << name;
    }
  }
  return names;
}

QString treeVariablesText(const QStringList& names, bool filter) {
  QString text;
  if (!filter)
    text = QStringLiteral("To filter the input list to these variables, press the VAR button and then press 'Q' without "
                          "'clicking' anywhere else first\n");
  QStringList lines;
  // The leading empty entry becomes a line with only a TAB.
  for (const QString& name : names) lines << QLatin1Char('\t') + name;
  return text + lines.join(QLatin1Char('\n'));
}
