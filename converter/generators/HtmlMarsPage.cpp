/*
 * Turns a MARS model into a self-contained web page whose script calculates the prediction in the
 * browser. Each basis function definition is first prepared, with missing-value flags and category
 * tests becoming calls to script helpers, and is then translated to script by replacing input
 * names with array reads. MarsPageText() joins the script, the input form and the notes in page
 * order, and WriteMarsPage() saves the result. Script and form share one numbering: input i is
 * form element i and inpval[i], counted from 1.
 */
#include "converter/generators/HtmlMarsPage.h"

#include "converter/core/ConverterOutput.h"
#include "converter/core/ConverterText.h"
#include "converter/core/WholeName.h"
#include "converter/generators/HtmlPage.h"
#include "platform/NumberFormat.h"
#include "platform/LineBreak.h"

#include <QLocale>

namespace {

// The first input, in input order, whose name stands whole in the definition; -1 if none.
int firstInputIn(const QString& d, const QStringList& inputs) {
  for (int i = 0; i < inputs.size(); ++i)
    if (containsWholeName(d, inputs[i])) return i;
  return -1;
}


// A text as a script string literal, safe inside the page's script block.
QString scriptString(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == '"' || c == '\\') out += QLatin1Char('\\') + c;
    else if (c == '<' || c == '>' || c == '&' || c.unicode() < 32 || c.unicode() > 126)
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  return out + QStringLiteral("\"");
}

// A category value as a script literal: numbers as they stand, texts as escaped strings.
QString categoryLiteral(const QString& value) {
  bool number = false;
  parseNumber(value, &number);
  // A number stays unquoted, and the script compares with ==, so the category 3 also matches a
  // typed 3.0. A text has to match exactly.
  if (number) return value;
  QString text = value;
  // One pair of matching quotes is removed before the text is quoted again. The length test keeps
  // a lone quote character from counting as a pair.
  if (text.size() >= 2 && (text.startsWith('"') || text.startsWith('\'')) && text.endsWith(text.at(0)))
    text = text.mid(1, text.size() - 2);
  return scriptString(text);
}
}  // namespace

// Turns a category test into a list of values and a flag call. With REGION as input 2, "BF1 =
// (REGION = 1 OR REGION = 2);" gives "tempx = new Array(1,2);" and then "var BF1 =
// inpValIsAFlag(2,tempx,2);". The number m counts from 1, like the script's arrays.
QString CategoricalBasisLine(const QString& d, const QString& inputName, int m) {
  const qsizetype e = d.indexOf(QLatin1Char('='));
  const QString left = d.left(e + 1).trimmed();
  QString rest = d.mid(e + 1).trimmed();
  const QString key = inputName + QStringLiteral(" =");
  QStringList values;
  int count = 0;
  // Each round finds the next whole input name that is directly followed by " =" and passes over
  // other uses of the name. The text is then cut behind the match, so the search moves forward and
  // ends when no test is left.
  for (qsizetype p = -1; (p = [&] {
         for (qsizetype at = indexOfWholeName(rest, inputName); at >= 0; at = indexOfWholeName(rest, inputName, at + 1))
           if (rest.mid(at, key.size()) == key) return at;
         return qsizetype(-1);
       }()) >= 0;) {
    ++count;
    rest = rest.mid(p + key.size()).trimmed();
    // The value runs to the next space, so the last one still carries the closing bracket and
    // semicolon: the example yields "1" and "2);".
    const QString word = rest.section(QLatin1Char(' '), 0, 0);
    if (!word.isEmpty()) values << word;
  }
  QString joined = values.join(QLatin1Char(',')).trimmed();
  // The semicolon stands outermost and has to go before the bracket can be seen at the end:
  // "1,2);" becomes "1,2)" and then "1,2".
  if (joined.endsWith(QLatin1Char(';'))) joined = joined.chopped(1).trimmed();
  if (joined.endsWith(QLatin1Char(')'))) joined = joined.chopped(1).trimmed();
  QStringList literals;
  for (const QString& v : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) literals << categoryLiteral(v.trimmed());
  // A category under a parent product keeps it; a parent is basis-function names.
  const QString parent = ParentProduct(d);
  // new Array(2) would be two empty places, not the value 2: one value is written as a list.
  const QString list = literals.size() == 1 ? QStringLiteral("tempx = [") + literals.first() + QStringLiteral("];")
                                            : QStringLiteral("tempx = new Array(") + literals.join(QLatin1Char(',')) +
                                                  QStringLiteral(");");
  // The first statement has no "var"; BasisLineToScript() adds it and recognises the line by its
  // "tempx = " start. The second statement brings its own. Each category line fills tempx again
  // right before using it.
  return list + kCrLf +
         QStringLiteral("\tvar ") + left + QStringLiteral(" inpValIsAFlag(%1,tempx,%2)").arg(m).arg(count) +
         (parent.isEmpty() ? QString() : QStringLiteral(" * ") + parent) + QStringLiteral(";");
}

// Gives one entry per definition in the same order, so basis functions that build on earlier ones
// still follow them.
QStringList PrepareBasisFunctionLines(const MarsModel& model) {
  QStringList prepared;
  for (const QString& d : model.BasisFunctionDefinitions) {
    const bool present = IsPresentFlag(d), absent = !present && IsAbsentFlag(d);
    if (present || absent) {
      const int i = firstInputIn(d, model.InputNames);
      // A flag that names no known input gives an empty entry, which BasisLineToScript() turns
      // into a lone semicolon, an empty statement.
      if (i < 0) {
        prepared << QString();
        continue;
      }
      // The last two arguments are the results for a missing and for a filled input. A "present"
      // flag passes 0,1 and an "absent" flag passes 1,0. The input number is raised by one because
      // the script counts from 1.
      prepared << replaceWholeNameFollowedBy(d, model.InputNames[i], present ? QStringLiteral(" > .") : QStringLiteral(" = ."),
                                        QStringLiteral("inpValRepresentsNull(%1,%2)")
                                            .arg(i + 1)
                                            .arg(present ? QStringLiteral("0,1") : QStringLiteral("1,0")));
      continue;
    }
    // The call sets k to the position of the category input. It must be a valid index before it is
    // used to look up the name.
    int k = -1;
    if (IsCategoricalBasisFunction(model, d, k) && k >= 0) prepared << CategoricalBasisLine(d, model.InputNames[k], k + 1);
    else prepared << d;
  }
  return prepared;
}

QString BasisLineToScript(const QString& prepared, const QStringList& inputs) {
  // A categorical line is script already: an input named "tempx" must not reach into it.
  if (prepared.startsWith(QLatin1String("tempx = ")) && prepared.endsWith(QLatin1Char(';')))
    return QStringLiteral("var ") + prepared;
  QString p = prepared;
  // The semicolon is taken off here and put back at the end. Text without one, such as the model
  // equation, gets no "var".
  if (p.endsWith(QLatin1Char(';'))) p = QStringLiteral("var ") + p.chopped(1);
  const qsizetype e = p.indexOf(QLatin1Char('='));
  // The left side is copied unchanged, so the name being assigned cannot be mistaken for an input.
  const QString left = p.left(e + 1);
  const QString right = p.mid(e + 1);
  // One pass over the names of the right side: inputs and "max" are replaced only where they
  // stand whole and outside string literals, so X1 leaves X10, "tempx" and BF names alone.
  QString out;
  for (qsizetype i = 0; i < right.size();) {
    const QChar c = right.at(i);
    // String literals are copied whole, so a category text that equals an input name stays as it
    // is. A backslash skips two characters, which keeps an escaped quote from ending the literal.
    if (c == '"') {
      qsizetype j = i + 1;
      while (j < right.size() && right.at(j) != '"') j += right.at(j) == '\\' ? 2 : 1;
      out += right.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (!isNameCharacter(c)) {
      out += c;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < right.size() && isNameCharacter(right.at(j))) ++j;
    const QString word = right.mid(i, j - i);
    // The whole word must equal an input name, including case. Inputs are looked up before "max",
    // so an input of that name is read as an input.
    const qsizetype input = inputs.indexOf(word);
    // Form values are text, and + would join them as strings; multiplying by 1.0 makes them
    // numbers. The text 'missing' becomes NaN here, which the check after the prediction relies
    // on.
    if (input >= 0) out += QStringLiteral("(inpval[%1] * 1.0)").arg(input + 1);
    else if (word == QLatin1String("max")) out += QStringLiteral("Math.max");
    else out += word;
    i = j;
  }
  return left + out + QStringLiteral(";");
}

namespace {
// Gives one flag per input, each with a leading comma: three inputs with the second a category
// give ",0,1,0". The caller puts a 0 in front to fill place 0, so that input i has its flag at
// index i. An input beyond the end of IsCategorical counts as numeric.
QString categoryFlags(const MarsModel& model) {
  QString flags;
  for (int i = 0; i < model.InputNames.size(); ++i)
    flags += i < int(model.IsCategorical.size()) && model.IsCategorical[size_t(i)] ? QStringLiteral(",1")
                                                                                   : QStringLiteral(",0");
  return flags;
}
}  // namespace

QString CalcMarsScript(const MarsModel& model, bool allowMissing) {
  // The two prefixes switch lines of the generated script on and off. With missing values allowed,
  // the alert and the early return are commented out and the line that writes 'missing' is live;
  // otherwise it is the other way round.
  const QString a = allowMissing ? QStringLiteral("//") : QString();
  const QString b = allowMissing ? QString() : QStringLiteral("//");
  const QString blanks(8, QLatin1Char(' '));
  // An empty first name fills place 0, so inputnames[i] fits the script's count from 1.
  QStringList names{QStringLiteral("\"\"")};
  for (const QString& name : model.InputNames) names << scriptString(name);
  // The arrays are declared outside the function because the helper functions read and change them
  // too. Inside the loop, 'missing' is written to the box before the box is read, so both arrays
  // receive that word.
  QStringList l = {QStringLiteral("\tvar inpval = new Array();"),
                   QStringLiteral("\tvar inpvaln = new Array();"),
                   QStringLiteral("\tvar categoryinput = new Array(0") + categoryFlags(model) + QStringLiteral(");"),
                   QString(),
                   QStringLiteral("function CalcMars()"),
                   QStringLiteral("{"),
                   QString(),
                   QStringLiteral("\tvar inputs = %1;").arg(model.InputNames.size()),
                   QStringLiteral("\tfor (var i = 1; i <= inputs; i++)"),
                   QStringLiteral("\t{"),
                   QStringLiteral("\t var n = document.datainput.elements[i].value;"),
                   // A category input takes text ("North"); only an empty box is missing there.
                   QStringLiteral("\t    if ( ((isNaN(n) == true) && (categoryinput[i] != 1)) || (n == \"\") )"),
                   QStringLiteral("\t        {"),
                   QStringLiteral("\t        //uncomment appropriate lines below to allow/disallow missing values"),
                   QStringLiteral("\t") + blanks + a + QStringLiteral("alert (\"Invalid number\");"),
                   QStringLiteral("\t") + blanks + a + QStringLiteral("document.datainput.elements [i].focus();"),
                   QStringLiteral("\t") + blanks + a + QStringLiteral("document.datainput.elements [i].select();"),
                   QStringLiteral("\t") + blanks + a + QStringLiteral(" return false"),
                   QStringLiteral("\t") + blanks + b + QStringLiteral("document.datainput.elements [i].value = 'missing';"),
                   QStringLiteral("\t        }"),
                   QString(),
                   QStringLiteral("\t     inpval[i] = document.datainput.elements[i].value;"),
                   QStringLiteral("\t     inpvaln[i] = document.datainput.elements[i].value;"),
                   QString(),
                   QStringLiteral("\t}"),
                   QString(),
                   QString(),
                   QStringLiteral("\t//calculate the basis functions")};
  // Each prepared line becomes a local variable of CalcMars(), in model order, so later lines and
  // the equation can use it by name.
  for (const QString& line : PrepareBasisFunctionLines(model))
    l << QStringLiteral("\t") + BasisLineToScript(line, model.InputNames);
  // The equation is given a leading "=" so that BasisLineToScript() treats all of it as a right
  // side; mid(1) then removes that sign. An input still marked 'missing' at the NaN check is one
  // that no flag has set to 0.
  l << QString() << QStringLiteral("\t//calculate the model output")
    << QStringLiteral("\tvar MARSPrediction = ") + BasisLineToScript(QStringLiteral("=") + EquationRightSide(model.Equation), model.InputNames).mid(1)
    << QString()
    // A missing value that no term of the model stands for (it has no missing flag) leaves
    // no number: the page says which inputs, rather than showing NaN.
    << QStringLiteral("\tif (isNaN(MARSPrediction))") << QStringLiteral("\t{")
    << QStringLiteral("\t    var inputnames = [") + names.join(QLatin1Char(',')) + QStringLiteral("];")
    << QStringLiteral("\t    var missed = \"\";")
    << QStringLiteral("\t    for (var i = 1; i <= inputs; i++) if (inpval[i] == 'missing') missed += \"\\n\" + inputnames[i];")
    << QStringLiteral("\t    document.datainput.prediction.value = \"?\";")
    << QStringLiteral("\t    alert (\"No prediction: the model has no term for a missing value of\" + missed);")
    << QStringLiteral("\t    return false;") << QStringLiteral("\t}") << QString()
    << QStringLiteral("\t//write the prediction to the page")
    << QStringLiteral("\tdocument.datainput.prediction.value = MARSPrediction;") << QString() << QStringLiteral("}")
    << QString() << QString();
  return l.join(kCrLf);
}

// Besides returning the flag, the helper sets a missing input to 0 in inpval, so that later terms
// calculate with a number. It tests inpvaln, which keeps the word 'missing', so a second flag on
// the same input gets the right answer too.
QString InpValRepresentsNullScript() {
  return QStringList{QString(), QStringLiteral("function inpValRepresentsNull(i, y, n)"), QStringLiteral("{"), QString(),
                     QStringLiteral("    if (inpvaln[i] == 'missing') {"), QStringLiteral("    inpval[i] = 0;"),
                     QStringLiteral("    return y;"), QStringLiteral("    }"), QStringLiteral("    else{"),
                     QStringLiteral("    return n;"), QStringLiteral("    }"), QString(), QStringLiteral("}")}
      .join(kCrLf);
}

// Returns 1 as soon as the input equals one of the listed values, otherwise 0. An input marked
// 'missing' therefore normally gives 0 rather than NaN.
QString InpValIsAFlagScript() {
  return QStringList{QString(),
                     QStringLiteral("function inpValIsAFlag(index, values, numberofvalues)"),
                     QStringLiteral(" {"),
                     QString(),
                     QStringLiteral("    for (var i = 0; i <= numberofvalues - 1 ; i++) {"),
                     QStringLiteral("        if (inpval[index] == values[i]) {"),
                     QStringLiteral("        return 1;"),
                     QStringLiteral("        }"),
                     QStringLiteral("     }"),
                     QString(),
                     QStringLiteral("    return 0;"),
                     QStringLiteral("}")}
      .join(kCrLf);
}

// The order of the form elements is part of the calculation. The hidden Dummy field takes element
// 0, so the box for input i is element i, as CalcMars() expects; a field added before the inputs
// would shift them all.
QString MarsInputFormHtml(const MarsModel& model) {
  QStringList l = {QString(), QStringLiteral("<FORM name=\"datainput\">"), QStringLiteral("<TABLE BORDER=\"1\" CLASS=\"predict\">"),
                   QStringLiteral("<TR><TD></TD><TD><INPUT TYPE=\"Hidden\" name=\"Dummy\" Size=\"10\" maxlength=\"10\"></TD>"
                                  "<TD></TD><TD></TD></TR>")};
  for (int i = 1; i <= model.InputNames.size(); ++i)
    l << QStringLiteral("<TR><TD CLASS=\"predict\">") + HtmlEscape(model.InputNames[i - 1]) +
             QStringLiteral("</TD><TD CLASS=\"predict\"><INPUT TYPE=\"TEXT\" name=\"Input%1\" Size=\"10\" maxlength=\"10\"></TD>")
                 .arg(i);
  // This hidden field comes after the inputs and so leaves their numbers alone. The prediction box
  // is reached by name, and its position does not matter.
  l << QStringLiteral("<TR><TD></TD><TD><INPUT TYPE=\"HIDDEN\" name=\"Input%1\" Size=\"10\" maxlength=\"10\" "
                      "VALUE=\"1\"></TD><TD></TD><TD></TD></TR>")
           .arg(model.InputNames.size() + 1)
    << QStringLiteral("<TR><TD CLASS=\"predict\">Prediction</TD><TD></TD>")
    << QStringLiteral("<TR><TD CLASS=\"predict\">") + HtmlEscape(model.OutputName) +
           QStringLiteral("</TD><TD CLASS=\"predict\"><INPUT TYPE=\"Text\" name=\"prediction\" Size=\"10\" maxlength=\"10\" "
                          "VALUE=\"?\"></TD></TR>")
    << QStringLiteral("<TR><TD align=\"center\"><input type=\"reset\" value=\"Clear\"></TD><TD align=\"center\"><input "
                      "type=\"BUTTON\" value=\"Predict\" onClick=\"CalcMars(this.form)\"></TD><TD></TD><TD></TD></TR>")
    << QStringLiteral("</TABLE>") << QStringLiteral("</FORM>") << QString();
  return l.join(kCrLf);
}

QString MarsModelNotesHtml(const MarsModel& model, const QString& path, const QDateTime& now) {
  // The helper inserts both texts as they are, so file names and dates are escaped by the caller.
  auto row = [](const QString& label, const QString& value) {
    return QStringLiteral("<TR><TD class=\"normal\">") + label + QStringLiteral("</TD><TD class=\"normal\">") + value +
           QStringLiteral("</TD></TR>");
  };
  return QStringList{QString(), QStringLiteral("<HR>"), QStringLiteral("<TABLE class=\"normal\">"),
                     row(QStringLiteral("inputs:"), QString::number(model.InputNames.size())),
                     row(QStringLiteral("basis functions:"), QString::number(model.ModelTermCount)),
                     row(QStringLiteral("model file:"), HtmlEscape(path)),
                     row(QStringLiteral("model created:"), HtmlEscape(GetModelFileDate(path))),
                     row(QStringLiteral("this page created:"),
                         HtmlEscape(QLocale().toString(now, QStringLiteral("ddd, MMM d yyyy, h:mm AP")))),
                     QStringLiteral("</TABLE>")}
      .join(kCrLf);
}

// The time is passed in rather than read here, so the "page created" line depends on the arguments
// alone.
QString MarsPageText(const MarsModel& model, bool allowMissing, const QString& path, const QDateTime& now) {
  // The order matters: the three script pieces must stand between the opening and closing script
  // tags in the head, and the form and notes follow in the body.
  const QStringList pieces = {PageHead(),          StyleSheet(),         ScriptOpen(),
                              CalcMarsScript(model, allowMissing), InpValRepresentsNullScript(), InpValIsAFlagScript(),
                              ScriptClose(),       HeadEndBodyStart(),   IntroParagraph(),
                              MarsInputFormHtml(model), MarsModelNotesHtml(model, path, now), PageEnd()};
  QString page;
  for (const QString& piece : pieces) page += piece + kCrLf;
  return page;
}

bool WriteMarsPage(const MarsModel& model, bool allowMissing, const QString& modelFilePath, const QString& path,
                   QString* error) {
  QString why;
  // The page text goes through HtmlLatin1Text() before it is written. On success the caller's
  // error text is left untouched.
  if (writeConverterText(path, HtmlLatin1Text(MarsPageText(model, allowMissing, modelFilePath, QDateTime::currentDateTime())),
                         &why))
    return true;
  // The caller may pass null for error when the returned false is enough.
  if (error) *error = QStringLiteral("Can't write the web page %1: %2").arg(path, why);
  return false;
}
