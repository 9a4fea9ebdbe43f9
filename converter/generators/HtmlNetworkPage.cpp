/*
 * Turns a loaded network into a web page that computes predictions in the browser by itself.
 * NetworkPageText joins the pieces in page order: style, script, form, then notes about the model.
 * The script's variables, its functions and the form are written separately but depend on each
 * other through names and numbering: the script reads the form's fields by position and colours
 * its range cells by id. Arrays in the script are 1-based, with a filler at index 0.
 * WriteNetworkPage converts the finished text for Latin-1 and saves it.
 */
#include "converter/generators/HtmlNetworkPage.h"

#include "converter/core/ConverterOutput.h"
#include "converter/core/ConverterText.h"
#include "converter/generators/HtmlPage.h"
#include "platform/NumberFormat.h"
#include "platform/modLocale.h"
#include "platform/LineBreak.h"

#include <QLocale>
#include <functional>

namespace {

QString lines(const QStringList& list) { return list.join(kCrLf); }

// The hidden neurons are numbered from FirstHiddenIndex up to the one just before HiddenBiasIndex,
// so the difference counts them without the bias.
int hiddenCount(const ConverterNetwork& n) { return n.HiddenBiasIndex - n.FirstHiddenIndex; }

// Joins the values for from..to, both ends included; an empty range gives empty text. Callers put
// "0," in front, which makes the script's arrays 1-based and also keeps a single value from being
// read by JavaScript as an array length, as in new Array(5).
QString numberList(int from, int to, const std::function<double(int)>& value) {
  QStringList parts;
  for (int i = from; i <= to; ++i) parts << JsNumber(value(i));
  return parts.join(QLatin1Char(','));
}
}  // namespace

// A decimal comma would split one number into two array elements: 2,5 would become 2 and 5 and
// shift every later weight. Fifteen significant digits drop binary noise, so 0.1 + 0.2 is written
// as 0.3.
QString JsNumber(double value) {
  QString text = formatGeneral(value, 15);
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return text;
}

// The result is for reading only. The script compares against maxSeen and minSeen, which are
// written with JsNumber, so the locale can't change a warning. With an empty separator the point
// stays.
QString HtmlDisplayNumber(double value) {
  QString text = formatGeneral(value, 15);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty()) text.replace(QLatin1Char('.'), separator);
  return text;
}

// Writes the network as global script variables, which calcNet, normalise and the warning
// functions read by name. A name changed here must be changed in those functions too.
QString NetworkVariablesScript(const ConverterNetwork& n) {
  const int h = hiddenCount(n);
  // The bias takes the number right after the last input, so two inputs give InputBiasIndex 3. The
  // range arrays stop before it, because the bias has no range.
  const int inputs = n.InputBiasIndex - 1;
  const HtmlPageStyle& s = htmlPageStyle();
  QStringList l;
  l << QStringLiteral("//set the variable values");
  // Colour texts go into script string literals; only the windows' RGB texts reach here.
  l << QStringLiteral("var normalColour = '") + s.GridBackColour + QStringLiteral("';");
  l << QStringLiteral("var warningColour = '") + s.WarningColour + QStringLiteral("';");
  l << QStringLiteral("var hiddenneurons = %1;").arg(h);
  l << QStringLiteral("var inppb = %1;").arg(n.InputBiasIndex);
  // The hidden bias feeds the output with a constant 1, so its weight is simply added at the end
  // of calcNet and is kept out of the who array.
  l << QStringLiteral("var outputbias = ") + JsNumber(n.HiddenOutputWeights(n.HiddenBiasIndex)) + QStringLiteral(";");
  l << QStringLiteral("maxNorm = new Array(0,") + numberList(1, inputs, [&](int i) { return n.InputMax(i); }) +
           QStringLiteral(");");
  l << QStringLiteral("maxSeen = new Array(0,") + numberList(1, inputs, [&](int i) { return n.InputSeenMax(i); }) +
           QStringLiteral(");");
  l << QStringLiteral("minNorm = new Array(0,") + numberList(1, inputs, [&](int i) { return n.InputMin(i); }) +
           QStringLiteral(");");
  l << QStringLiteral("minSeen = new Array(0,") + numberList(1, inputs, [&](int i) { return n.InputSeenMin(i); }) +
           QStringLiteral(");");
  // These statements have no semicolon and end with their line, so each must stay on a line of its
  // own.
  l << QStringLiteral("var maxNormOut = ") + JsNumber(n.OutputMax);
  l << QStringLiteral("var minNormOut = ") + JsNumber(n.OutputMin);
  l << QStringLiteral("var maxSeenOut = ") + JsNumber(n.OutputSeenMax);
  l << QStringLiteral("var minSeenOut = ") + JsNumber(n.OutputSeenMin);
  // The extremes on the network's own scale are what calcNet divides by to get a classifier's
  // strength; an estimator's script never reads them.
  if (n.IsClassifier) {
    l << QStringLiteral("var maxSeenOutCL = ") + JsNumber(n.OutputSeenMaxScaled);
    l << QStringLiteral("var minSeenOutCL = ") + JsNumber(n.OutputSeenMinScaled);
  }
  QStringList rows;
  // One array per input, plus one for the bias as the last row. Column j of the script is hidden
  // neuron FirstHiddenIndex + j - 1, the same shift that is used for who and neurontype below, so
  // the three stay aligned.
  for (int i = 1; i <= n.InputBiasIndex; ++i) {
    l << QStringLiteral("input%1 = new Array(0,").arg(i) +
             numberList(1, h, [&](int j) { return n.InputHiddenWeights(i, n.FirstHiddenIndex + j - 1); }) +
             QStringLiteral(");");
    rows << QStringLiteral("input%1").arg(i);
  }
  // Has to come after the input arrays, since it is built from their values. The empty text at
  // index 0 makes wih[i][j] the weight from input i to hidden neuron j.
  l << QStringLiteral("wih = new Array(\"\",") + rows.join(QLatin1Char(',')) + QStringLiteral(");");
  l << QStringLiteral("who = new Array(0,") +
           numberList(1, h, [&](int j) { return n.HiddenOutputWeights(n.FirstHiddenIndex + j - 1); }) +
           QStringLiteral(");");
  // 2 makes calcNet apply tanh and 1 leaves the sum as it is. The comparison is exact, so a kind
  // spelt in any other way is treated as linear.
  QStringList kinds;
  for (int j = 1; j <= h; ++j)
    kinds << (n.NeuronKinds(n.FirstHiddenIndex + j - 1) == QLatin1String("NonLinear") ? QStringLiteral("2")
                                                                                         : QStringLiteral("1"));
  l << QStringLiteral("neurontype = new Array(0,") + kinds.join(QLatin1Char(',')) + QStringLiteral(");");
  // The empty last entry gives the joined text a closing line end.
  l << QString();
  return lines(l);
}

// Writes the function behind the Predict button. It checks and normalises the boxes, sums them
// into the hidden neurons, applies tanh where needed, sums again to the output and scales that for
// display. The first bad box ends it before a prediction is written.
QString CalcNetScript(const ConverterNetwork& n) {
  QStringList l;
  l << QString() << QStringLiteral("function calcNet()") << QStringLiteral("{") << QString();
  // Element 0 of the form is a hidden dummy, so the loop from 1 to inppb meets the inputs and then
  // the hidden bias box holding 1, which is neither normalised nor range-checked. The empty text
  // needs its own test because isNaN("") is false. Box values are strings; the subtraction in
  // normalise and the multiplication by a weight turn them into numbers.
  const QStringList body1 = {
      QStringLiteral("var inpval = new Array();"),
      QStringLiteral("var hval = new Array();"),
      QString(),
      QStringLiteral("dum = resetColours();"),
      QString(),
      QStringLiteral("for (var i = 1; i <= inppb; i++)"),
      QStringLiteral("{"),
      QStringLiteral(" var n = document.datainput.elements[i].value;"),
      QStringLiteral("    if ( (isNaN(n) == true) || (n == \"\") )"),
      QStringLiteral("        {"),
      QStringLiteral("        alert (\"Invalid number\");"),
      QStringLiteral("        document.datainput.elements [i].focus();"),
      QStringLiteral("        document.datainput.elements [i].select();"),
      QStringLiteral("        return false"),
      QStringLiteral("        }"),
      QString(),
      QStringLiteral("     inpval[i] = document.datainput.elements[i].value;"),
      QString(),
      QStringLiteral("     if (i < inppb)"),
      QStringLiteral("         {"),
      QStringLiteral("         dum = inputWarnings(inpval[i],i);"),
      QStringLiteral("         inpval[i] = normalise(inpval[i],i);"),
      QStringLiteral("         }"),
      QStringLiteral("}"),
      QString(),
      QStringLiteral("//initialise the hidden values to zero"),
      QStringLiteral("for (var j = 1; j <= hiddenneurons; j++)"),
      QStringLiteral("hval[j] = 0;"),
      QString(),
      QStringLiteral("// calculate the inputs to the hidden neurons"),
      QStringLiteral("for (var i = 1; i <= inppb; i++)"),
      QStringLiteral(" {"),
      QStringLiteral("\tfor (var j = 1; j <= hiddenneurons; j++)"),
      QStringLiteral("\t hval[j] = hval[j] + (wih[i][j] * inpval[i]);"),
      QStringLiteral(" }\t"),
      QString(),
      QStringLiteral("// calculate the outputs of the hidden neurons"),
      QStringLiteral("// if the neuron is nonlinear then the tanh function is used"),
      QStringLiteral("// if the neuron is linear then the identity function is used (it stays the same)"),
      QStringLiteral("for (var j = 1; j <= hiddenneurons; j++)"),
      QStringLiteral(" {"),
      QStringLiteral(" if (neurontype[j] == 2)"),
      QStringLiteral(" hval[j] = myTanh(hval[j]);"),
      QStringLiteral(" }"),
      QString(),
      QStringLiteral("//the output"),
      QStringLiteral("var KorvalenPrediction = 0;"),
      QString(),
      QStringLiteral("for (var j = 1; j <= hiddenneurons; j++)"),
      QStringLiteral(" KorvalenPrediction = KorvalenPrediction + (hval[j] * who[j]);"),
      QString(),
      QStringLiteral("KorvalenPrediction = KorvalenPrediction + outputbias;"),
      QString(),
  };
  // Empty entries are empty lines; every other body line starts with a tab.
  auto add = [&l](const QStringList& body) {
    for (const QString& line : body) l << (line.isEmpty() ? QString() : kTab + line);
  };
  add(body1);
  // An estimator's output is taken back from -1..1 to its real range, the reverse of normalise:
  // with a range of 10 to 30, 0.5 becomes (0.25 + 0.5) * 20 + 10 = 25. Rounding to six decimals is
  // skipped at 0.01 and below in size, so small values keep their digits. A classifier's output is
  // divided by the seen extreme on its side of 0: with extremes 0.8 and -0.6, 0.4 gives strength
  // 0.5 and -0.3 gives -0.5. An output of exactly 0 counts as FALSE.
  if (!n.IsClassifier) {
    add({QStringLiteral("KorvalenPrediction = (((KorvalenPrediction / 2) + 0.5 ) * (maxNormOut - minNormOut)) + "
                        "minNormOut;"),
         QStringLiteral("if (Math.abs(KorvalenPrediction) > 0.01)"),
         QStringLiteral("KorvalenPrediction = Math.round(KorvalenPrediction * 1000000)/1000000;"), QString()});
  } else {
    // A seen extreme of 0 would show "Infinity"; the strength is 0 then, as the converter's own.
    add({QStringLiteral("var conf;"), QStringLiteral("if (KorvalenPrediction > 0)"), QStringLiteral(" {"),
         QStringLiteral(" conf = (maxSeenOutCL == 0) ? 0 : KorvalenPrediction/maxSeenOutCL;"), QStringLiteral(" KorvalenPrediction = \"TRUE\";"),
         QStringLiteral(" }"), QStringLiteral("else"), QStringLiteral(" {"),
         QStringLiteral(" conf = (minSeenOutCL == 0) ? 0 : (KorvalenPrediction/minSeenOutCL) * -1;"),
         QStringLiteral(" KorvalenPrediction = \"FALSE\";"), QStringLiteral(" }"), QString()});
  }
  // The confidence field exists only in a classifier's form and the output range cells only in an
  // estimator's, so each script may touch only its own.
  add({QStringLiteral("//write the prediction to the page"),
       QStringLiteral("document.datainput.prediction.value = KorvalenPrediction;"),
       n.IsClassifier ? QStringLiteral("document.datainput.confidence.value = Math.round(conf * 100)/100;")
                      : QStringLiteral("dum = outputWarning(KorvalenPrediction);"),
       QString()});
  l << QStringLiteral("}") << QString() << QString();
  return lines(l);
}

// Maps minNorm to -1 and maxNorm to 1: on a range of 18 to 80, 64.5 gives 46.5 / 62 = 0.75 and
// then 0.5. Values outside the range are not clipped, so 111 gives 2. var1 to var4 are undeclared
// and therefore globals of the page; no other script there should use these names.
QString NormaliseScript() {
  return lines({QString(), QStringLiteral("function normalise(x,j)"), QStringLiteral("{"),
                QStringLiteral("\tvar1 = x - minNorm[j];"), QStringLiteral("\tvar2 = maxNorm[j] - minNorm[j];"),
                QStringLiteral("\tvar3 = var1 / var2;"), QStringLiteral("\tvar4 = (var3 - 0.5 ) * 2;"),
                QStringLiteral("\treturn var4;"), QStringLiteral("}"), QString()});
}

QString MyTanhScript() {
  return lines({QString(), QStringLiteral("function myTanh(x)"), QStringLiteral("{"), QStringLiteral("\tvar myResult;"),
                QString(), QStringLiteral("\tif (x > 20)"), QStringLiteral("\t\tmyResult = 1;"),
                QStringLiteral("\telse if (x < -20)"), QStringLiteral("\t\tmyResult = -1;"), QStringLiteral("\telse"),
                QStringLiteral("\t\tmyResult = (Math.exp(x) - Math.exp(-1 * x))/ (Math.exp(x) + Math.exp(-1 * x));"),
                QString(), QStringLiteral("\treturn myResult;"), QStringLiteral("}"), QString(), QString()});
}

// Writes the functions that colour the range cells. They find a cell by the ids InputFormHtml
// gives it, such as max2 or minOut. A value equal to a seen limit gives no warning. colours reads
// isID, isAll and isLayers, which must be set before it is called.
QString WarningScripts(const ConverterNetwork& n) {
  QStringList l = {QString(),
                   QStringLiteral("function resetColours()"),
                   QStringLiteral("{"),
                   QStringLiteral("    for (var i = 1; i < inppb; i++)"),
                   QStringLiteral("    {"),
                   QStringLiteral("    dum = colours(\"max\" + i,normalColour,0 );"),
                   QStringLiteral("    dum = colours(\"min\" + i,normalColour,0 );"),
                   QStringLiteral("    }")};
  // A classifier's form has no maxOut and minOut cells, and looking up a cell that isn't there
  // would stop the script with an error.
  if (!n.IsClassifier)
    l << QStringLiteral("    dum = colours(\"maxOut\",normalColour,0 );")
      << QStringLiteral("    dum = colours(\"minOut\",normalColour,0 );");
  l << QStringLiteral("    return 0;") << QStringLiteral("}") << QString()
    << QStringLiteral("function inputWarnings(myVal, i)") << QStringLiteral("{")
    << QStringLiteral("    if (myVal > maxSeen[i])") << QStringLiteral("     dum = colours(\"max\" + i,warningColour,1 );")
    << QString() << QStringLiteral("    if (myVal < minSeen[i])")
    << QStringLiteral("     dum = colours(\"min\" + i,warningColour,1 );") << QString() << QStringLiteral(" return 0;")
    << QStringLiteral("}") << QString() << QStringLiteral("function outputWarning(myVal)") << QStringLiteral("{")
    << QStringLiteral("    if (myVal > maxSeenOut)") << QStringLiteral("     dum = colours(\"maxOut\",warningColour,1 );")
    << QString() << QStringLiteral("    if (myVal < minSeenOut)")
    << QStringLiteral("     dum = colours(\"minOut\",warningColour,1 );") << QString()
    << QStringLiteral("    return 0;") << QStringLiteral("}") << QString()
    << QStringLiteral("function colours(objectID, thisColour, warning)") << QStringLiteral("{")
    << QStringLiteral("   if (isID)")
    << QStringLiteral("     document.getElementById(objectID).style.background = thisColour;")
    << QStringLiteral("   else") << QStringLiteral("     {") << QStringLiteral("         if (isAll)")
    << QStringLiteral("          document.all[objectID].style.background = thisColour;")
    << QStringLiteral("         else") << QStringLiteral("          {") << QStringLiteral("          if (isLayers)")
    << QStringLiteral("           {") << QStringLiteral("           if (warning == 1)")
    << QStringLiteral("           alert(\"Warning on \" + objectID);") << QStringLiteral("           }")
    << QStringLiteral("          }") << QStringLiteral("     }") << QString() << QStringLiteral("  return 0;")
    << QStringLiteral("}");
  return lines(l);
}

// The order of the fields matters because calcNet reads them by position: the dummy at 0, the
// inputs from 1 to InputCount, then the bias. A new field may only go after these.
QString InputFormHtml(const ConverterNetwork& n) {
  QStringList l = {
      QString(), QStringLiteral("<FORM name=\"datainput\">"), QStringLiteral("<TABLE BORDER=\"1\" CLASS=\"predict\">"),
      QStringLiteral("<TR><TD></TD><TD><INPUT TYPE=\"Hidden\" name=\"Dummy\" Size=\"10\" maxlength=\"10\"></TD><TD></TD>"
                     "<TD></TD></TR>"),
      QStringLiteral("<TR><TD></TD><TD></TD><TD CLASS=\"predict\">Min Exp</TD><TD CLASS=\"predict\">Max Exp</TD></TR>")};
  for (int i = 1; i <= n.InputCount; ++i) {
    // arg is applied to the literal alone, before the pieces are joined, so a "%1" inside an
    // input's name is not replaced.
    l << QStringLiteral("<TR><TD CLASS=\"predict\">") + HtmlEscape(n.InputNames(i)) +
             QStringLiteral("</TD><TD CLASS=\"predict\"><INPUT TYPE=\"TEXT\" name=\"Input%1\" Size=\"10\" "
                            "maxlength=\"10\"></TD><TD CLASS=\"predict\"><SPAN id=\"min%1\">")
                 .arg(i) +
             HtmlDisplayNumber(n.InputSeenMin(i)) +
             QStringLiteral("</SPAN></TD><TD CLASS=\"predict\"><SPAN id=\"max%1\">").arg(i) +
             HtmlDisplayNumber(n.InputSeenMax(i)) + QStringLiteral("</SPAN></TD></TR>");
  }
  // The bias as a form field: calcNet expects its 1 at position inppb, so InputBiasIndex has to
  // equal InputCount + 1.
  l << QStringLiteral("<TR><TD></TD><TD><INPUT TYPE=\"HIDDEN\" name=\"Input%1\" Size=\"10\" maxlength=\"10\" "
                      "VALUE=\"1\"></TD><TD></TD><TD></TD></TR>")
           .arg(n.InputCount + 1);
  l << QStringLiteral("<TR><TD CLASS=\"predict\">Prediction</TD><TD></TD>");
  QString out = QStringLiteral("<TR><TD CLASS=\"predict\">") + HtmlEscape(n.OutputName) +
                QStringLiteral("</TD><TD CLASS=\"predict\"><INPUT TYPE=\"Text\" name=\"prediction\" Size=\"10\" "
                               "maxlength=\"10\" VALUE=\"?\"></TD>");
  if (n.IsClassifier)
    out += QStringLiteral("<TD CLASS=\"predict\">Strength = </TD><TD CLASS=\"predict\"><INPUT TYPE=\"TEXT\" "
                          "name=\"confidence\" Size=\"10\" maxlength=\"4\"></TD></TR>");
  else
    out += QStringLiteral("<TD CLASS=\"predict\"><SPAN id=\"minOut\">") + HtmlDisplayNumber(n.OutputSeenMin) +
           QStringLiteral("</SPAN></TD><TD CLASS=\"predict\"><SPAN id=\"maxOut\">") +
           HtmlDisplayNumber(n.OutputSeenMax) + QStringLiteral("</SPAN></TD></TR>");
  l << out;
  // The reset button puts the prediction back to "?" but doesn't touch colours, hence the extra
  // resetColours call. calcNet takes no parameter and finds the form by its name; the argument
  // passed here has no effect.
  l << QStringLiteral("<TR><TD align=\"center\"><input type=\"reset\" value=\"Clear\" onClick=\"resetColours()\"></TD>"
                      "<TD align=\"center\"><input type=\"BUTTON\" value=\"Predict\" onClick=\"calcNet(this.form)\">"
                      "</TD><TD></TD><TD></TD></TR>");
  l << QStringLiteral("</TABLE>") << QStringLiteral("</FORM>") << QString();
  return lines(l);
}

QString ModelNotesHtml(const ConverterNetwork& n, const QDateTime& now) {
  QStringList l = {QString(), QStringLiteral(
                                  "<FONT CLASS=\"normal\"><b>'Max/Min Exp'</b> - the maximum and minimum values "
                                  "experienced during the creation of the model. Visual warnings are given if your "
                                  "input values are outside this range of experience.</FONT>")};
  if (n.IsClassifier)
    l << QStringLiteral("<BR><FONT CLASS=\"normal\"><b>'Strength'</b> - this is based on a scale from -1 to +1, where 0 "
                        "is a borderline case and +1 is the best TRUE case and -1 is the best FALSE case on the training "
                        "data. The higher the absolute value of the number, the stronger the classification.</FONT>");
  // Each line is escaped before it is wrapped in a paragraph, so markup in a description is shown
  // as text while the paragraph tags still work.
  if (!n.Description.isEmpty()) {
    l << QStringLiteral("<HR><BR><FONT CLASS=\"normal\">");
    QStringList paragraphs;
    for (const QString& line : n.Description.split(kCrLf)) paragraphs << HtmlEscape(line);
    l << QStringLiteral("<P>") + paragraphs.join(QStringLiteral("</P>\r\n<P>")) + QStringLiteral("</P>");
    l << QStringLiteral("</FONT>") << QString() << QString();
  }
  // Inserts the value as it is, so callers must escape every text that comes from the model.
  auto row = [&l](const QString& label, const QString& value) {
    l << QStringLiteral("<TR><TD class=\"normal\">") + label + QStringLiteral("</TD><TD class=\"normal\">") + value +
             QStringLiteral("</TD></TR>");
  };
  l << QStringLiteral("<HR>") << QStringLiteral("<TABLE class=\"normal\">");
  row(QStringLiteral("inputs:"), QString::number(n.InputBiasIndex - 1));
  row(QStringLiteral("hidden neurons:"), QString::number(hiddenCount(n)));
  // Masking goes first, on the plain connection text: escaping turns "&" into "&amp;" and so adds
  // semicolons, the character that separates the parts of such a text.
  row(QStringLiteral("training data source:"), HtmlEscape(MaskConnectionPassword(n.DataSource)));
  row(QStringLiteral("training data view:"), HtmlEscape(n.ViewName));
  row(QStringLiteral("Korvalen weights file:"), HtmlEscape(ModelFileForHeader(n)));
  row(QStringLiteral("model created:"), HtmlEscape(ModelDateForHeader(n)));
  row(QStringLiteral("this page created:"),
      HtmlEscape(QLocale().toString(now, QStringLiteral("ddd, MMM d yyyy, h:mm AP"))));
  l << QStringLiteral("</TABLE>");
  return lines(l);
}

// The script pieces must stay between ScriptOpen and ScriptClose. A piece that already ends with a
// line end gets a blank line after it.
QString NetworkPageText(const ConverterNetwork& n, const QDateTime& now) {
  const QStringList pieces = {PageHead(),         StyleSheet(),          ScriptOpen(),     BrowserSensingScript(),
                              NetworkVariablesScript(n), CalcNetScript(n), NormaliseScript(), MyTanhScript(),
                              WarningScripts(n),  ScriptClose(),         HeadEndBodyStart(), IntroParagraph(),
                              InputFormHtml(n),   ModelNotesHtml(n, now), FooterLink(),   PageEnd()};
  QString page;
  for (const QString& piece : pieces) page += piece + kCrLf;
  return page;
}

bool WriteNetworkPage(const ConverterNetwork& n, const QString& path, QString* error) {
  QString why;
  // Characters that Latin-1 lacks are written as numeric references, so a euro sign becomes
  // &#8364; and isn't lost in the file.
  if (writeConverterText(path, HtmlLatin1Text(NetworkPageText(n, QDateTime::currentDateTime())), &why)) return true;
  // The two-argument form of arg fills both places in one pass, so a "%2" inside the path stays as
  // it is. The caller may pass null for error; on success it is left untouched.
  if (error) *error = QStringLiteral("Can't write the web page %1: %2").arg(path, why);
  return false;
}
