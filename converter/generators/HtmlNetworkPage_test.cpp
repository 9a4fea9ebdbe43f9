// The network calculator page: its pieces for classifiers and estimators, escaping, the
// locale of the shown numbers, the file write, and the page run by a real browser against
// the converter's own network output.
#include "converter/core/NetworkOutput.h"
#include "converter/core/NetworkWeightsReader.h"
#include "converter/core/testing/KwfFixture.h"
#include "converter/generators/HtmlMarsPage.h"
#include "converter/generators/HtmlNetworkPage.h"
#include "converter/generators/HtmlPage.h"
#include "converter/generators/testing/HeadlessChromium.h"
#include "platform/modLocale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <cmath>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {
// The style is one shared object that tests change, so a test that checks colours or the whole
// page sets it first. The intro is cleared because another test here fills it.
void setDefaultStyle() {
  HtmlPageStyle& s = htmlPageStyle();
  s.PageBackColour = "RGB(192,192,192)";
  s.PageTextColour = "RGB(128,64,0)";
  s.GridBackColour = "RGB(0,64,128)";
  s.GridTextColour = "RGB(255,255,255)";
  s.WarningColour = "RGB(255,0,0)";
  s.GridFontSize = s.NormalFontSize = "9pt";
  s.IntroHtml.clear();
}

// Two inputs and two hidden neurons, one linear and one not. The numbers after an input's name are
// its maximum and minimum and then its seen maximum and minimum on the -1..1 scale. The third row
// of wih belongs to the input bias, and the third value of who is the hidden bias weight, 0.0625.
ConverterNetwork fixtureNetwork(bool classifier, const QString& description = QString()) {
  KwfFixture f;
  f.classifier = classifier;
  f.inputs = {{"Age", 80, 18, 0.5, -0.5}, {"Income", 1000, 0, 1, -1}};
  f.kinds = {"LINEAR", "NONLINEAR"};
  f.wih = {{0.5, -0.25, 0}, {1e-7, 2, 0}, {0.125, 0, 0}};
  f.who = {0.75, -1.5, 0.0625};
  f.description = description;
  ConverterNetwork n;
  QString why;
  // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
  EXPECT_TRUE(parseNetworkWeights(f.text(), n, &why)) << why.toStdString();
  return n;
}

// Gives empty bytes when the file can't be opened. Callers notice through their own checks on
// parsing or on the number of rows.
QByteArray sourceFile(const QString& path) {
  QFile file(QDir(QStringLiteral(KOR_SOURCE_DIR)).filePath(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

TEST(HtmlNetworkPage, NumbersForTheScriptAndForShowing) {
  struct Case {
    double value;
    const char* js;
  };
  // 0.1 + 0.2 is 0.30000000000000004 as a double and has to come out as 0.3 at fifteen digits.
  // 1e-05 is a valid number in JavaScript.
  for (const Case& c : {Case{0.5, "0.5"}, Case{-3, "-3"}, Case{1e-5, "1e-05"}, Case{0.1 + 0.2, "0.3"},
                        Case{123456.789, "123456.789"}, Case{1.0 / 3, "0.333333333333333"}})
    EXPECT_EQ(JsNumber(c.value), c.js) << c.value;
  // The separator is a global setting, read while a text is being built. The script and the form
  // are therefore both made before it is reset below.
  SetLocaleString(LOCALE_SDECIMAL, ",");
  EXPECT_EQ(JsNumber(2.5), "2.5");
  EXPECT_EQ(HtmlDisplayNumber(2.5), "2,5");
  const ConverterNetwork n = fixtureNetwork(false);
  const QString vars = NetworkVariablesScript(n);
  const QString form = InputFormHtml(n);
  resetNumberSeparators();
  EXPECT_TRUE(vars.contains("input2 = new Array(0,1e-07,2);")) << vars.toStdString();
  // Finds any fraction written with a comma, such as 0,5. It works only while no array element in
  // the fixture starts with a 5.
  EXPECT_FALSE(vars.contains(",5")) << vars.toStdString();
  // Seen ranges: 0.5 and -0.5 on the network scale of 18..80 are 64.5 and 33.5.
  EXPECT_TRUE(form.contains("<SPAN id=\"min1\">33,5</SPAN>")) << form.toStdString();
  EXPECT_TRUE(form.contains("<SPAN id=\"max1\">64,5</SPAN>")) << form.toStdString();
}

TEST(HtmlNetworkPage, VariablesScript) {
  setDefaultStyle();
  const ConverterNetwork n = fixtureNetwork(true);
  // The fixture's output range is 10 to 30, so the scaled extremes 0.8 and -0.6 appear as 0.9 * 20
  // + 10 = 28 and 0.2 * 20 + 10 = 14. The weights of the third column of wih, those into the
  // hidden bias, must not appear.
  const QString expected =
      "//set the variable values\r\n"
      "var normalColour = 'RGB(0,64,128)';\r\n"
      "var warningColour = 'RGB(255,0,0)';\r\n"
      "var hiddenneurons = 2;\r\n"
      "var inppb = 3;\r\n"
      "var outputbias = 0.0625;\r\n"
      "maxNorm = new Array(0,80,1000);\r\n"
      "maxSeen = new Array(0,64.5,1000);\r\n"
      "minNorm = new Array(0,18,0);\r\n"
      "minSeen = new Array(0,33.5,0);\r\n"
      "var maxNormOut = 30\r\n"
      "var minNormOut = 10\r\n"
      "var maxSeenOut = 28\r\n"
      "var minSeenOut = 14\r\n"
      "var maxSeenOutCL = 0.8\r\n"
      "var minSeenOutCL = -0.6\r\n"
      "input1 = new Array(0,0.5,-0.25);\r\n"
      "input2 = new Array(0,1e-07,2);\r\n"
      "input3 = new Array(0,0.125,0);\r\n"
      "wih = new Array(\"\",input1,input2,input3);\r\n"
      "who = new Array(0,0.75,-1.5);\r\n"
      "neurontype = new Array(0,1,2);\r\n";
  EXPECT_EQ(NetworkVariablesScript(n), expected);
  EXPECT_FALSE(NetworkVariablesScript(fixtureNetwork(false)).contains("maxSeenOutCL"));
}

TEST(HtmlNetworkPage, ClassifierAndEstimatorDiffer) {
  const ConverterNetwork cls = fixtureNetwork(true), est = fixtureNetwork(false);
  struct Case {
    const char* text;
    bool inClassifier, inEstimator;
    // A plain function pointer, so that one table can hold checks on different pieces of the page.
    QString (*piece)(const ConverterNetwork&);
  };
  // The lambdas capture nothing, so the unary + in the table turns them into function pointers of
  // the same type. The one for the notes also supplies the time that ModelNotesHtml needs.
  const auto form = [](const ConverterNetwork& n) { return InputFormHtml(n); };
  const auto warn = [](const ConverterNetwork& n) { return WarningScripts(n); };
  const auto calc = [](const ConverterNetwork& n) { return CalcNetScript(n); };
  const auto notes = [](const ConverterNetwork& n) { return ModelNotesHtml(n, QDateTime::currentDateTime()); };
  for (const Case& c : {Case{"Strength = ", true, false, +form}, Case{"id=\"minOut\"", false, true, +form},
                        Case{"id=\"maxOut\"", false, true, +form},
                        Case{"dum = colours(\"maxOut\",normalColour,0 );", false, true, +warn},
                        Case{"dum = outputWarning(KorvalenPrediction);", false, true, +calc},
                        Case{"document.datainput.confidence.value", true, false, +calc},
                        Case{"KorvalenPrediction = \"TRUE\";", true, false, +calc},
                        Case{"Math.round(KorvalenPrediction * 1000000)/1000000;", false, true, +calc},
                        Case{"<b>'Strength'</b>", true, false, +notes},
                        Case{"function outputWarning(myVal)", true, true, +warn}}) {
    // Each text is looked for in both kinds of network, so a piece that leaks into the wrong page
    // fails as well as a missing one.
    EXPECT_EQ(c.piece(cls).contains(c.text), c.inClassifier) << c.text;
    EXPECT_EQ(c.piece(est).contains(c.text), c.inEstimator) << c.text;
  }
  const QString script = CalcNetScript(est);
  EXPECT_TRUE(script.startsWith("\r\nfunction calcNet()\r\n{\r\n\r\n\tvar inpval = new Array();\r\n"));
  // The tab in front is added to every non-empty body line; the one after the brace is part of the
  // line itself.
  EXPECT_TRUE(script.contains("\r\n\t }\t\r\n"));
  EXPECT_TRUE(script.endsWith("\tdum = outputWarning(KorvalenPrediction);\r\n\r\n}\r\n\r\n"));
  // The last piece of the script brings no line end of its own; NetworkPageText adds the only one.
  EXPECT_FALSE(WarningScripts(est).endsWith("\r\n"));
}

TEST(HtmlNetworkPage, NotesAndNamesAreEscaped) {
  ConverterNetwork n = fixtureNetwork(false);
  // Without a description there is neither an empty paragraph nor the rule above it; the next
  // check shows the table following directly.
  EXPECT_FALSE(ModelNotesHtml(n, QDateTime::currentDateTime()).contains("<HR><BR>"));
  EXPECT_TRUE(ModelNotesHtml(n, QDateTime::currentDateTime()).contains("</FONT>\r\n<HR>\r\n<TABLE"));
  // From here on each text taken from the model holds characters that mean something in HTML, so
  // one forgotten escape shows up as raw markup.
  n.Description = "first & <best>\r\nsecond";
  n.InputNames(1) = "Age<script>";
  n.OutputName = "Out \"x\"";
  n.DataSource = "Provider=x;Password=secret;Data Source=a&b";
  n.ViewName = "v<1>";
  n.ModelFilePath = "/tmp/a&b.kwf";
  const QString notes = ModelNotesHtml(n, QDateTime(QDate(2013, 6, 4), QTime(15, 7)));
  EXPECT_TRUE(notes.contains("<HR><BR><FONT CLASS=\"normal\">\r\n<P>first &amp; &lt;best&gt;</P>\r\n<P>second</P>\r\n"
                             "</FONT>\r\n\r\n\r\n<HR>"))
      << notes.toStdString();
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">Provider=x;Password=*****;Data Source=a&amp;b</TD>"));
  // Searches all of the notes, so the password may not turn up in another row either.
  EXPECT_FALSE(notes.contains("secret"));
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">v&lt;1&gt;</TD>"));
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">/tmp/a&amp;b.kwf</TD>"));
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">hidden neurons:</TD><TD class=\"normal\">2</TD>"));
  EXPECT_TRUE(notes.endsWith("</TABLE>"));
  const QString form = InputFormHtml(n);
  EXPECT_TRUE(form.contains("<TR><TD CLASS=\"predict\">Age&lt;script&gt;</TD>"));
  EXPECT_TRUE(form.contains("<TD CLASS=\"predict\">Out &quot;x&quot;</TD>"));
  // With two inputs the bias field has to be number 3, and its value 1 is what calcNet multiplies
  // by the bias weights.
  EXPECT_TRUE(form.contains("<INPUT TYPE=\"HIDDEN\" name=\"Input3\" Size=\"10\" maxlength=\"10\" VALUE=\"1\">"));
}

TEST(HtmlNetworkPage, WritesTheWholePageOrReportsWhy) {
  setDefaultStyle();
  // The euro sign isn't in Latin-1, so it shows whether the write turns it into a numeric
  // reference.
  htmlPageStyle().IntroHtml = LineBreaksToHtml(QString::fromUtf8("Price in \u20ac\r\n"));
  const ConverterNetwork n = fixtureNetwork(true);
  QTemporaryDir dir;
  const QString path = dir.filePath("page.html");
  {
    // The old file is meant to be far longer than the page, so anything left of it would show. The
    // block closes it before the page is written over it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
  }
  QString why;
  ASSERT_TRUE(WriteNetworkPage(n, path, &why)) << why.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("<!DOCTYPE HTML PUBLIC"));
  EXPECT_TRUE(bytes.endsWith("</BODY>\r\n\r\n</HTML>\r\n"));
  EXPECT_FALSE(bytes.contains('x' + QByteArray(50, 'x')));  // replaced, not appended to
  EXPECT_TRUE(bytes.contains("<BODY>\r\n\r\n<FONT class=\"normal\">Price in &#8364;<BR></FONT>\r\n"));
  EXPECT_TRUE(bytes.contains("</SCRIPT>\r\n\r\n</HEAD>\r\n\r\n<BODY>"));
  EXPECT_FALSE(bytes.contains("\n\n"));  // every line end is CR LF

  // The folder doesn't exist, so the write has to fail, and the message must name the path.
  const QString bad = dir.filePath("missing/page.html");
  EXPECT_FALSE(WriteNetworkPage(n, bad, &why));
  EXPECT_TRUE(why.contains(bad)) << why.toStdString();
  EXPECT_FALSE(QFile::exists(bad));
}

namespace {
// One harness page holds every page under test in a srcdoc frame (same origin as the
// harness), so one browser start checks them all. For each row of a page it types the
// values, presses Predict, and records the prediction, strength, alerts and the range
// cells' colours. Its names start with "kor", clear of the pages' own globals.
struct PageRun {
  // The page's HTML as text; it is escaped only when it goes into the harness.
  QString page;
  // One array per record, holding the texts to type in the order of the page's input boxes.
  QJsonArray rows;
  // How many boxes to fill, counted from form element 1; element 0 is the hidden dummy.
  int inputs = 0;
};

QString harnessPage(const std::vector<PageRun>& runs) {
  QString frames, setup;
  for (size_t k = 0; k < runs.size(); ++k) {
    // The page becomes an attribute value, so its quotes and ampersands must be escaped or the
    // attribute would end early.
    QString src = runs[k].page.toHtmlEscaped();
    // The page text is filled in last. If another arg followed, it would replace any "%1" found
    // inside the page.
    frames += QStringLiteral("<iframe id=\"korFrame%1\" srcdoc=\"%2\"></iframe>\n").arg(k).arg(src);
    setup += QStringLiteral("korJobs.push({frame: 'korFrame%1', inputs: %2, rows: %3});\n")
                 .arg(k)
                 .arg(runs[k].inputs)
                 .arg(QString::fromUtf8(QJsonDocument(runs[k].rows).toJson(QJsonDocument::Compact)));
  }
  // onload waits until the frames have loaded. Each frame's alert is replaced by a recorder, as a
  // real one would wait for someone to close it. reset puts the prediction back to "?" before each
  // row, so a result can't be carried over. resetColours is called only where a page has it. The
  // marker words are split in the script so that its source, which is part of the dumped page too,
  // doesn't contain them whole.
  return "<html><body>\n" + frames +
         "<script>\n"
         "var korJobs = [];\n" + setup +
         "window.onload = function () {\n"
         "  var korAll = [];\n"
         "  for (var k = 0; k < korJobs.length; k++) {\n"
         "    var w = document.getElementById(korJobs[k].frame).contentWindow, d = w.document;\n"
         "    var korAlerts = [];\n"
         "    w.alert = function (t) { korAlerts.push(String(t)); };\n"
         "    var f = d.datainput, out = [];\n"
         "    for (var r = 0; r < korJobs[k].rows.length; r++) {\n"
         "      f.reset(); if (w.resetColours) w.resetColours(); korAlerts.length = 0;\n"
         "      for (var i = 1; i <= korJobs[k].inputs; i++) f.elements[i].value = korJobs[k].rows[r][i - 1];\n"
         "      var buttons = d.getElementsByTagName('input');\n"
         "      for (var b = 0; b < buttons.length; b++) if (buttons[b].value == 'Predict') buttons[b].click();\n"
         "      var korColours = {};\n"
         "      var spans = d.getElementsByTagName('span');\n"
         "      for (var s = 0; s < spans.length; s++) korColours[spans[s].id] = w.getComputedStyle(spans[s]).backgroundColor;\n"
         "      out.push({prediction: f.prediction.value, strength: f.confidence ? f.confidence.value : '',\n"
         "                alerts: korAlerts.slice(), colours: korColours});\n"
         "    }\n"
         "    korAll.push(out);\n"
         "  }\n"
         "  var pre = document.createElement('pre');\n"
         "  pre.textContent = 'KOR-' + 'BEGIN' + JSON.stringify(korAll) + 'KOR-' + 'END';\n"
         "  document.body.appendChild(pre);\n"
         "};\n"
         "</script>\n</body></html>\n";
}

// Cuts the JSON from between the two markers in the page as it stands after its script has run; 9
// is the length of "KOR-BEGIN". When a marker is missing the result is an empty array, which the
// caller's size check catches.
QJsonArray runHarness(const QString& pageFile, QString* why) {
  const QString dom = runChromium(pageFile, {"--dump-dom"}, why);
  const int begin = dom.lastIndexOf("KOR-BEGIN"), end = dom.lastIndexOf("KOR-END");
  if (begin < 0 || end < begin) return QJsonArray();
  return QJsonDocument::fromJson(dom.mid(begin + 9, end - begin - 9).toUtf8()).array();
}

// Rows of a demo table for the network's inputs, records with a missing value left out.
void demoRows(const ConverterNetwork& n, const QString& table, int count, QJsonArray& rows,
              std::vector<std::vector<double>>& values) {
  // The header row gives the columns, which are looked up by input name, so the order in the table
  // doesn't matter but each input needs a column. An unreadable table adds no rows.
  const QList<QByteArray> lines = sourceFile(table).split('\n');
  const QList<QByteArray> header = lines.first().trimmed().split(',');
  for (int r = 1; r < lines.size() && rows.size() < count; ++r) {
    const QList<QByteArray> cells = lines[r].trimmed().split(',');
    // A row of a different length, such as the blank one after the last line end, is left out as
    // well.
    if (cells.size() != header.size() || cells.contains(QByteArray())) continue;
    QJsonArray row;
    std::vector<double> v;
    for (int i = 1; i <= n.InputCount; ++i) {
      const QByteArray cell = cells[header.indexOf(n.InputNames(i).toUtf8())];
      // The page gets the table's own text and the converter the number parsed from it, so both
      // start from the same digits. rows and values grow together and share their index.
      row.append(QString::fromLatin1(cell));
      v.push_back(cell.toDouble());
    }
    rows.append(row);
    values.push_back(v);
  }
}

NetworkPrediction expectedOutput(const ConverterNetwork& n, const std::vector<double>& v) {
  // The array is 1-based and has one place more than there are inputs, while v is 0-based, hence
  // v[i - 1].
  Array1<double> in(1, n.InputCount + 1);
  for (int i = 1; i <= n.InputCount; ++i) in(i) = v[i - 1];
  return ComputeNetworkOutput(n, in, n.IsClassifier);
}

// Reads the file back instead of using the text in memory, so the browser check also covers the
// writing and the Latin-1 conversion.
QString savedPage(const ConverterNetwork& n, const QString& path) {
  QString why;
  EXPECT_TRUE(WriteNetworkPage(n, path, &why)) << why.toStdString();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// A regression network on the housing demo, with a linear neuron: its ranges are the
// demo table's.
ConverterNetwork housingNetworkFromKwf() {
  KwfFixture f;
  f.dataSource = "./housing.csv";
  f.view = "housing.csv";
  f.classifier = false;
  f.inputs = {{"FloorArea", 400, 40, 0.9, -0.9}, {"Bedrooms", 7, 1, 0.9, -0.9}, {"AgeYears", 120, 0, 0.9, -0.9}};
  f.output = "Price";
  f.outMax = 1200000;
  f.outMin = 50000;
  f.outSeenMax = 0.2;
  f.outSeenMin = -0.2;
  f.kinds = {"NONLINEAR", "LINEAR", "NONLINEAR"};
  f.wih.clear();
  // Three inputs and the bias are numbers 1 to 4, so the hidden neurons are 5 to 7 and the hidden
  // bias is 8. Nothing feeds that bias, hence its zero column. Sine and cosine give weights of
  // both signs that are the same on every run.
  for (int i = 1; i <= 4; ++i) {
    std::vector<double> row;
    for (int j = 5; j <= 8; ++j) row.push_back(j == 8 ? 0 : std::sin(1.7 * i + 0.9 * j) * 1.4);
    f.wih.push_back(row);
  }
  f.who.clear();
  for (int j = 5; j <= 8; ++j) f.who.push_back(std::cos(0.8 * j) * 0.6);
  ConverterNetwork n;
  QString why;
  EXPECT_TRUE(parseNetworkWeights(f.text(), n, &why)) << why.toStdString();
  return n;
}
}  // namespace

// The saved pages run by Chromium on records of the demo tables: the credit classifier's
// class and strength and the housing estimator's value are the converter's own network
// output; an empty box and values beyond the seen ranges are caught as the page promises.
TEST(HtmlNetworkPage, BrowserPredictsAsTheConverterOnTheDemoTables) {
  // The colours checked at the end are those set here; a browser reports "RGB(255,0,0)" as
  // "rgb(255, 0, 0)".
  setDefaultStyle();
  ConverterNetwork credit;
  QString why;
  ASSERT_TRUE(parseNetworkWeights(sourceFile(demoFile("credit_nn3.kwf")), credit, &why)) << why.toStdString();
  ASSERT_TRUE(credit.IsClassifier);
  credit.ModelFilePath = demoFile("credit_nn3.kwf");
  PageRun creditRun;
  std::vector<std::vector<double>> creditValues;
  demoRows(credit, demoFile("credit.csv"), 300, creditRun.rows, creditValues);
  ASSERT_EQ(creditRun.rows.size(), 300);
  creditRun.inputs = credit.InputCount;
  // The index of the first row added after the 300 records: the empty box is row 300 and the high
  // value row 301.
  const int lastRow = 300;
  // An empty first box, then a row whose second input lies above its seen maximum.
  QJsonArray empty = creditRun.rows[0].toArray();
  empty[0] = QString();
  creditRun.rows.append(empty);
  QJsonArray high = creditRun.rows[0].toArray();
  // Position 1 of the row is the second input, as the row is 0-based and the network's arrays are
  // 1-based.
  high[1] = QString::number(credit.InputSeenMax(2) * 10 + 1);
  creditRun.rows.append(high);
  // The demo network calls every one of these applicants bad, and its file keeps no seen
  // extremes of the output (strength 0). Moving the hidden bias by the median output and
  // giving it extremes makes both classes and real strengths show up on the same weights.
  {
    std::vector<double> outputs;
    for (const auto& v : creditValues) outputs.push_back(expectedOutput(credit, v).output);
    // Only the middle element needs to be in place, so a partial sort is enough.
    std::nth_element(outputs.begin(), outputs.begin() + outputs.size() / 2, outputs.end());
    // The bias weight is simply added to the output, so this moves every output by the same amount
    // and puts about half on each side of 0. It must happen before the page is saved and before
    // the expected values are computed, or the two would use different networks.
    credit.HiddenOutputWeights(credit.HiddenBiasIndex) -= outputs[outputs.size() / 2];
    credit.OutputSeenMaxScaled = 0.05;
    credit.OutputSeenMinScaled = -0.04;
  }

  ConverterNetwork housing = housingNetworkFromKwf();
  PageRun housingRun;
  std::vector<std::vector<double>> housingValues;
  demoRows(housing, demoFile("housing.csv"), 200, housingRun.rows, housingValues);
  ASSERT_EQ(housingRun.rows.size(), 200);
  // The seen output range: the middle half of these predictions, so both warnings occur.
  {
    std::vector<double> v;
    for (const auto& row : housingValues) v.push_back(expectedOutput(housing, row).value);
    // With 200 sorted values the lower limit falls between places 50 and 51 and the upper one
    // between 150 and 151.
    std::sort(v.begin(), v.end());
    // Halfway between two predictions, clear of the page's rounding.
    housing.OutputSeenMin = (v[v.size() / 4] + v[v.size() / 4 + 1]) / 2;
    housing.OutputSeenMax = (v[v.size() * 3 / 4] + v[v.size() * 3 / 4 + 1]) / 2;
  }
  housingRun.inputs = housing.InputCount;

  // The MARS page of the housing rules, against R's earth predictions for the same records.
  QStringList ruleLines;
  ASSERT_TRUE(ReadModelTextFile(QDir(QStringLiteral(KOR_SOURCE_DIR)).filePath("converter/core/testdata/housing_mars.txt"),
                                ruleLines));
  MarsModel mars;
  ASSERT_TRUE(ParseMarsLines(ruleLines, mars));
  // Keyed by HouseID, because the predictions are matched to the demo table by record and not by
  // line.
  std::map<QString, double> earth;
  {
    const QList<QByteArray> lines = sourceFile("converter/core/testdata/housing_mars_predictions.csv").split('\n');
    const QList<QByteArray> header = lines.first().trimmed().split(',');
    const int id = header.indexOf("HouseID"), prediction = header.indexOf("prediction");
    for (int r = 1; r < lines.size(); ++r) {
      const QList<QByteArray> cells = lines[r].trimmed().split(',');
      if (cells.size() == header.size()) earth[QString::fromLatin1(cells[id])] = cells[prediction].toDouble();
    }
  }
  PageRun marsRun;
  std::vector<double> marsWanted;
  {
    const QList<QByteArray> lines = sourceFile(demoFile("housing.csv")).split('\n');
    const QList<QByteArray> header = lines.first().trimmed().split(',');
    for (int r = 1; r < lines.size() && marsRun.rows.size() < 200; ++r) {
      const QList<QByteArray> cells = lines[r].trimmed().split(',');
      if (cells.size() != header.size()) continue;
      const auto it = earth.find(QString::fromLatin1(cells[header.indexOf("HouseID")]));
      // A record without a prediction from R has nothing to be compared with.
      if (it == earth.end()) continue;
      QJsonArray row;
      for (const QString& name : mars.InputNames) row.append(QString::fromLatin1(cells[header.indexOf(name.toUtf8())]));
      // The row and its wanted value are added together, so the same index finds both later.
      marsRun.rows.append(row);
      marsWanted.push_back(it->second);
    }
  }
  ASSERT_EQ(marsRun.rows.size(), 200);
  marsRun.inputs = int(mars.InputNames.size());
  // Missing values not allowed: an empty box stops with the alert.
  QJsonArray marsEmpty = marsRun.rows[0].toArray();
  // Leaves the second box empty; this is row 200, after the 200 compared records.
  marsEmpty[1] = QString();
  marsRun.rows.append(marsEmpty);

  // The hand-made flags and categories rules with missing values allowed; inputs in the
  // order X1, SEX, X10, REGION. Values worked by hand from the rules text:
  //   3.5,1,2,North      1.5 + 2 + 0.5*1 + 4 + 0.1*0.5 - 2 + 0.3*2 - 0.2*1.5 + 0.05*4.5 + 0.01*15.075 = 6.72575
  //   (gap),2,0.25,South 1.5 - 3.25 (only the gap flag; the gap computes as 0 under flag 0) = -1.75
  //   1,3,5,it's         1.5 + 2 - 0.75*1.5 + 4 + 0.1*3.5 - 2 - 0.2*4.5 + 0.05*2 + 0.01*1.7 = 3.942
  //   2.5,2,1.5,East     1.5 + 2 - 0.2*1 + 0.05*3.5 + 0.01*8.225 = 3.55725
  //   4,2,2,East         1.5 + 2 + 0.5*1.5 + 1.25*1.5 (SEX 2 times its parent BF3) + 0.1*0.5 - 0.2*1.5
  //                      + 0.05*5 + 0.01*19.25 = 6.3175
  QStringList flagLines;
  ASSERT_TRUE(ReadModelTextFile(QDir(QStringLiteral(KOR_SOURCE_DIR)).filePath("converter/core/testdata/mars_flags.txt"),
                                flagLines));
  MarsModel flags;
  ASSERT_TRUE(ParseMarsLines(flagLines, flags));
  // The rows below are typed by position, so the order in which the parser lists the inputs has to
  // be the one assumed there.
  ASSERT_EQ(flags.InputNames, QStringList({"X1", "SEX", "X10", "REGION"}));
  PageRun flagsRun;
  flagsRun.inputs = 4;
  // One value for each of the first five rows. The two rows added after them have none, because no
  // prediction may appear for them.
  const std::vector<double> flagsWanted = {6.72575, -1.75, 3.942, 3.55725, 6.3175};
  for (const QStringList& row : {QStringList{"3.5", "1", "2", "North"}, QStringList{"", "2", "0.25", "South"},
                                 QStringList{"1", "3", "5", "it's"}, QStringList{"2.5", "2", "1.5", "East"},
                                 QStringList{"4", "2", "2", "East"}})
    flagsRun.rows.append(QJsonArray::fromStringList(row));
  // X10 has no missing flag: left empty or mistyped, there is no prediction, and the page
  // says for which input instead of showing NaN.
  for (const QStringList& row : {QStringList{"3.5", "1", "", "North"}, QStringList{"3.5", "1", "2,5", "North"}})
    flagsRun.rows.append(QJsonArray::fromStringList(row));

  QTemporaryDir dir;
  {
    QString flagsWhy;
    const QString flagsPath = dir.filePath("flags.html");
    // Missing values are allowed here, so the empty X1 in the second row has to reach its gap flag
    // instead of stopping with an alert.
    ASSERT_TRUE(WriteMarsPage(flags, true, QString(), flagsPath, &flagsWhy)) << flagsWhy.toStdString();
    QFile file(flagsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    flagsRun.page = QString::fromLatin1(file.readAll());
  }
  {
    QString marsWhy;
    const QString marsPath = dir.filePath("mars.html");
    ASSERT_TRUE(WriteMarsPage(mars, false, QString(), marsPath, &marsWhy)) << marsWhy.toStdString();
    QFile file(marsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    marsRun.page = QString::fromLatin1(file.readAll());
  }
  // Saved only now, after the bias and the seen ranges were changed, so the pages hold the same
  // networks that expectedOutput uses.
  creditRun.page = savedPage(credit, dir.filePath("credit.html"));
  housingRun.page = savedPage(housing, dir.filePath("housing.html"));
  const QString harness = dir.filePath("harness.html");
  {
    // The block closes the file, so all of it is on disk when the browser opens it.
    QFile out(harness);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The order in this list is the order of the results: credit, housing, MARS rules, then flags.
    out.write(harnessPage({creditRun, housingRun, marsRun, flagsRun}).toUtf8());
  }
  const QJsonArray all = runHarness(harness, &why);
  ASSERT_EQ(all.size(), 4) << why.toStdString();

  const QJsonArray results = all[0].toArray();
  ASSERT_EQ(results.size(), creditRun.rows.size());
  int trues = 0;
  // Runs over creditValues, which lacks the two added rows; those are checked on their own below.
  for (size_t r = 0; r < creditValues.size(); ++r) {
    const NetworkPrediction p = expectedOutput(credit, creditValues[r]);
    const QJsonObject got = results[int(r)].toObject();
    EXPECT_EQ(got["prediction"].toString(), p.classText) << "row " << r;
    // The page rounds the strength to two decimals, so it may differ by up to 0.005.
    EXPECT_NEAR(got["strength"].toString().toDouble(), p.strength, 0.005) << "row " << r;
    EXPECT_TRUE(got["alerts"].toArray().isEmpty()) << "row " << r;
    trues += p.classText == "TRUE";
  }
  // Both classes have to occur, otherwise a page that always gave the same answer could pass.
  EXPECT_GT(trues, 0);
  EXPECT_LT(trues, int(creditValues.size()));
  const QJsonObject emptyRun = results[lastRow].toObject();
  // Exactly one alert shows that calcNet stopped at the first bad box, and the "?" that it wrote
  // no prediction.
  ASSERT_EQ(emptyRun["alerts"].toArray().size(), 1);
  EXPECT_EQ(emptyRun["alerts"].toArray()[0].toString(), "Invalid number");
  EXPECT_EQ(emptyRun["prediction"].toString(), "?");
  const QJsonObject colours = results[lastRow + 1].toObject()["colours"].toObject();
  // Only the cell that was passed changes colour: the minimum of the same input and the maximum of
  // its neighbour stay normal.
  EXPECT_EQ(colours["max2"].toString(), "rgb(255, 0, 0)");
  EXPECT_EQ(colours["min2"].toString(), "rgb(0, 64, 128)");
  EXPECT_EQ(colours["max1"].toString(), "rgb(0, 64, 128)");

  const QJsonArray estimates = all[1].toArray();
  ASSERT_EQ(estimates.size(), housingRun.rows.size());
  int above = 0, below = 0;
  for (size_t r = 0; r < housingValues.size(); ++r) {
    const double v = expectedOutput(housing, housingValues[r]).value;
    const QJsonObject got = estimates[int(r)].toObject();
    bool ok = false;
    const double shown = got["prediction"].toString().toDouble(&ok);
    // A "?" left in the box isn't a number and stops the test here.
    ASSERT_TRUE(ok) << got["prediction"].toString().toStdString();
    // The page rounds to the nearest millionth above 0.01 in size.
    const double expected = std::fabs(v) > 0.01 ? std::round(v * 1e6) / 1e6 : v;
    EXPECT_NEAR(shown, expected, 1e-6) << "row " << r;
    const QJsonObject c = got["colours"].toObject();
    // Strictly above or below, as in the page's outputWarning.
    const bool hi = v > housing.OutputSeenMax, lo = v < housing.OutputSeenMin;
    EXPECT_EQ(c["maxOut"].toString(), QString(hi ? "rgb(255, 0, 0)" : "rgb(0, 64, 128)")) << "row " << r;
    EXPECT_EQ(c["minOut"].toString(), QString(lo ? "rgb(255, 0, 0)" : "rgb(0, 64, 128)")) << "row " << r;
    above += hi;
    below += lo;
  }
  // Some predictions must lie above the range, some below and some inside, so each outcome of the
  // colour check really occurs.
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
  EXPECT_LT(above + below, int(housingValues.size()));

  const QJsonArray marsResults = all[2].toArray();
  ASSERT_EQ(marsResults.size(), marsRun.rows.size());
  // Index 200 relies on the earlier check that exactly 200 records were taken before the row with
  // the gap was added.
  const QJsonObject marsStopped = marsResults[200].toObject();
  ASSERT_EQ(marsStopped["alerts"].toArray().size(), 1);
  EXPECT_EQ(marsStopped["alerts"].toArray()[0].toString(), "Invalid number");
  EXPECT_EQ(marsStopped["prediction"].toString(), "?");
  for (size_t r = 0; r < marsWanted.size(); ++r) {
    const QJsonObject got = marsResults[int(r)].toObject();
    bool ok = false;
    const double shown = got["prediction"].toString().toDouble(&ok);
    ASSERT_TRUE(ok) << got["prediction"].toString().toStdString();
    // The tolerance grows with the value: for a prediction of 500000 it is 0.0005.
    EXPECT_NEAR(shown, marsWanted[r], 1e-9 * std::fabs(marsWanted[r])) << "MARS row " << r;
    EXPECT_TRUE(got["alerts"].toArray().isEmpty()) << "MARS row " << r;
  }

  const QJsonArray flagResults = all[3].toArray();
  // The two extra rows are the ones where X10 is empty or typed with a comma.
  ASSERT_EQ(flagResults.size(), int(flagsWanted.size()) + 2);
  for (size_t r = 0; r < flagsWanted.size(); ++r) {
    const QJsonObject got = flagResults[int(r)].toObject();
    EXPECT_NEAR(got["prediction"].toString().toDouble(), flagsWanted[r], 1e-9) << "flags row " << r << " "
                                                                               << got["prediction"].toString().toStdString();
    EXPECT_TRUE(got["alerts"].toArray().isEmpty()) << "flags row " << r;
  }
  for (int r = int(flagsWanted.size()); r < flagResults.size(); ++r) {
    const QJsonObject got = flagResults[r].toObject();
    EXPECT_EQ(got["prediction"].toString(), "?") << "flags row " << r;
    ASSERT_EQ(got["alerts"].toArray().size(), 1) << "flags row " << r;
    // The message has to name X10 alone, as the other inputs in these rows are filled in properly.
    EXPECT_EQ(got["alerts"].toArray()[0].toString(), "No prediction: the model has no term for a missing value of\nX10")
        << "flags row " << r;
  }
}
