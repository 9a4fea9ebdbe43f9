// The network calculator page: its pieces for classifiers and estimators, escaping, the
// locale of the shown numbers, the file write, and the page run by a real browser against
// the converter's own network output.
#include "converter/core/NetworkOutput.h"
#include "converter/core/NetworkWeightsReader.h"
#include "converter/core/testing/KwfFixture.h"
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
#include <cmath>
#include <gtest/gtest.h>

namespace {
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
  EXPECT_TRUE(parseNetworkWeights(f.text(), n, &why)) << why.toStdString();
  return n;
}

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
  for (const Case& c : {Case{0.5, "0.5"}, Case{-3, "-3"}, Case{1e-5, "1e-05"}, Case{0.1 + 0.2, "0.3"},
                        Case{123456.789, "123456.789"}, Case{1.0 / 3, "0.333333333333333"}})
    EXPECT_EQ(JsNumber(c.value), c.js) << c.value;
  SetLocaleString(LOCALE_SDECIMAL, ",");
  EXPECT_EQ(JsNumber(2.5), "2.5");
  EXPECT_EQ(HtmlDisplayNumber(2.5), "2,5");
  const ConverterNetwork n = fixtureNetwork(false);
  const QString vars = NetworkVariablesScript(n);
  const QString form = InputFormHtml(n);
  resetNumberSeparators();
  EXPECT_TRUE(vars.contains("input2 = new Array(0,1e-07,2);")) << vars.toStdString();
  EXPECT_FALSE(vars.contains(",5")) << vars.toStdString();
  // Seen ranges: 0.5 and -0.5 on the network scale of 18..80 are 64.5 and 33.5.
  EXPECT_TRUE(form.contains("<SPAN id=\"min1\">33,5</SPAN>")) << form.toStdString();
  EXPECT_TRUE(form.contains("<SPAN id=\"max1\">64,5</SPAN>")) << form.toStdString();
}

TEST(HtmlNetworkPage, VariablesScript) {
  setDefaultStyle();
  const ConverterNetwork n = fixtureNetwork(true);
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
    QString (*piece)(const ConverterNetwork&);
  };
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
    EXPECT_EQ(c.piece(cls).contains(c.text), c.inClassifier) << c.text;
    EXPECT_EQ(c.piece(est).contains(c.text), c.inEstimator) << c.text;
  }
  const QString script = CalcNetScript(est);
  EXPECT_TRUE(script.startsWith("\r\nfunction calcNet()\r\n{\r\n\r\n\tvar inpval = new Array();\r\n"));
  EXPECT_TRUE(script.contains("\r\n\t }\t\r\n"));
  EXPECT_TRUE(script.endsWith("\tdum = outputWarning(KorvalenPrediction);\r\n\r\n}\r\n\r\n"));
  EXPECT_FALSE(WarningScripts(est).endsWith("\r\n"));
}

TEST(HtmlNetworkPage, NotesAndNamesAreEscaped) {
  ConverterNetwork n = fixtureNetwork(false);
  EXPECT_FALSE(ModelNotesHtml(n, QDateTime::currentDateTime()).contains("<HR><BR>"));
  EXPECT_TRUE(ModelNotesHtml(n, QDateTime::currentDateTime()).contains("</FONT>\r\n<HR>\r\n<TABLE"));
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
  EXPECT_FALSE(notes.contains("secret"));
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">v&lt;1&gt;</TD>"));
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">/tmp/a&amp;b.kwf</TD>"));
  EXPECT_TRUE(notes.contains("<TD class=\"normal\">hidden neurons:</TD><TD class=\"normal\">2</TD>"));
  EXPECT_TRUE(notes.endsWith("</TABLE>"));
  const QString form = InputFormHtml(n);
  EXPECT_TRUE(form.contains("<TR><TD CLASS=\"predict\">Age&lt;script&gt;</TD>"));
  EXPECT_TRUE(form.contains("<TD CLASS=\"predict\">Out &quot;x&quot;</TD>"));
  EXPECT_TRUE(form.contains("<INPUT TYPE=\"HIDDEN\" name=\"Input3\" Size=\"10\" maxlength=\"10\" VALUE=\"1\">"));
}

TEST(HtmlNetworkPage, WritesTheWholePageOrReportsWhy) {
  setDefaultStyle();
  htmlPageStyle().IntroHtml = LineBreaksToHtml(QString::fromUtf8("Price in \u20ac\r\n"));
  const ConverterNetwork n = fixtureNetwork(true);
  QTemporaryDir dir;
  const QString path = dir.filePath("page.html");
  {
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

  const QString bad = dir.filePath("missing/page.html");
  EXPECT_FALSE(WriteNetworkPage(n, bad, &why));
  EXPECT_TRUE(why.contains(bad)) << why.toStdString();
  EXPECT_FALSE(QFile::exists(bad));
}

namespace {
// The page with a harness script before its end (its names start with "kor", clear of the
// page's own globals): for each row it types the values, presses
// Predict, and records the prediction, strength, alerts and the range cells' colours.
QString harnessPage(const QString& page, const QJsonArray& rows, int inputs) {
  const QString script =
      "<SCRIPT>\n"
      "var korAlerts = [];\n"
      "window.alert = function (t) { korAlerts.push(String(t)); };\n"
      "var korRows = " + QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) + ";\n"
      "var korOut = [];\n"
      "var f = document.datainput;\n"
      "for (var r = 0; r < korRows.length; r++) {\n"
      "  f.reset(); resetColours(); korAlerts = [];\n"
      "  for (var i = 1; i <= " + QString::number(inputs) + "; i++) f.elements[i].value = korRows[r][i - 1];\n"
      "  var buttons = document.getElementsByTagName('input');\n"
      "  for (var b = 0; b < buttons.length; b++) if (buttons[b].value == 'Predict') buttons[b].click();\n"
      "  var korColours = {};\n"
      "  var spans = document.getElementsByTagName('span');\n"
      "  for (var s = 0; s < spans.length; s++) korColours[spans[s].id] = getComputedStyle(spans[s]).backgroundColor;\n"
      "  korOut.push({prediction: f.prediction.value, strength: f.confidence ? f.confidence.value : '',\n"
      "              alerts: korAlerts, colours: korColours});\n"
      "}\n"
      "var pre = document.createElement('pre'); pre.id = 'kor-results';\n"
      "pre.textContent = 'KOR-' + 'BEGIN' + JSON.stringify(korOut) + 'KOR-' + 'END';\n"
      "document.body.appendChild(pre);\n"
      "</SCRIPT>\n";
  QString copy = page;
  copy.replace("</BODY>", script + "</BODY>");
  return copy;
}

QJsonArray runHarness(const QString& pageFile, QString* why) {
  const QString dom = runChromium(pageFile, {"--dump-dom"}, why);
  const int begin = dom.indexOf("KOR-BEGIN"), end = dom.indexOf("KOR-END");
  if (begin < 0 || end < begin) return QJsonArray();
  return QJsonDocument::fromJson(dom.mid(begin + 9, end - begin - 9).toUtf8()).array();
}
}  // namespace

// The saved page run by Chromium on records of the credit demo: the page's class and strength
// are the converter's own network output's; an empty box and a value above the seen range
// are caught as the page promises.
TEST(HtmlNetworkPage, BrowserPredictsAsTheConverterOnTheCreditDemo) {
  setDefaultStyle();
  ConverterNetwork n;
  QString why;
  ASSERT_TRUE(parseNetworkWeights(sourceFile("demos/credit_nn3.kwf"), n, &why)) << why.toStdString();
  ASSERT_TRUE(n.IsClassifier);
  n.ModelFilePath = QDir(QStringLiteral(KOR_SOURCE_DIR)).filePath("demos/credit_nn3.kwf");

  const QList<QByteArray> lines = sourceFile("demos/credit.csv").split('\n');
  const QList<QByteArray> header = lines.first().trimmed().split(',');
  QJsonArray rows;
  std::vector<std::vector<double>> values;
  for (int r = 1; r < lines.size() && rows.size() < 300; ++r) {
    const QList<QByteArray> cells = lines[r].trimmed().split(',');
    if (cells.size() != header.size() || cells.contains(QByteArray())) continue;  // missing values
    QJsonArray row;
    std::vector<double> v;
    for (int i = 1; i <= n.InputCount; ++i) {
      const QByteArray cell = cells[header.indexOf(n.InputNames(i).toUtf8())];
      row.append(QString::fromLatin1(cell));
      v.push_back(cell.toDouble());
    }
    rows.append(row);
    values.push_back(v);
  }
  ASSERT_EQ(rows.size(), 300);
  const int lastRow = 300;
  // An empty first box, then a row whose second input lies above its seen maximum.
  QJsonArray empty = rows[0].toArray();
  empty[0] = QString();
  rows.append(empty);
  QJsonArray high = rows[0].toArray();
  high[1] = QString::number(n.InputSeenMax(2) * 10 + 1);
  rows.append(high);

  // The demo network calls every one of these applicants bad, and its file keeps no seen
  // extremes of the output (strength 0). Moving the hidden bias by the median output and
  // giving it extremes makes both classes and real strengths show up on the same weights.
  {
    std::vector<double> outputs;
    for (const auto& v : values) {
      Array1<double> in(1, n.InputCount + 1);
      for (int i = 1; i <= n.InputCount; ++i) in(i) = v[i - 1];
      outputs.push_back(ComputeNetworkOutput(n, in, true).output);
    }
    std::nth_element(outputs.begin(), outputs.begin() + outputs.size() / 2, outputs.end());
    n.HiddenOutputWeights(n.HiddenBiasIndex) -= outputs[outputs.size() / 2];
    n.OutputSeenMaxScaled = 0.05;
    n.OutputSeenMinScaled = -0.04;
  }
  QTemporaryDir dir;
  const QString saved = dir.filePath("credit.html");
  ASSERT_TRUE(WriteNetworkPage(n, saved, &why)) << why.toStdString();
  QFile savedFile(saved);
  ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
  const QString page = QString::fromLatin1(savedFile.readAll());
  const QString harness = dir.filePath("harness.html");
  QFile out(harness);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(harnessPage(page, rows, n.InputCount).toLatin1());
  out.close();

  const QJsonArray results = runHarness(harness, &why);
  ASSERT_EQ(results.size(), rows.size()) << why.toStdString();
  int trues = 0;
  for (size_t r = 0; r < values.size(); ++r) {
    Array1<double> in(1, n.InputCount + 1);
    for (int i = 1; i <= n.InputCount; ++i) in(i) = values[r][i - 1];
    const NetworkPrediction p = ComputeNetworkOutput(n, in, true);
    const QJsonObject got = results[int(r)].toObject();
    EXPECT_EQ(got["prediction"].toString(), p.classText) << "row " << r;
    EXPECT_NEAR(got["strength"].toString().toDouble(), p.strength, 0.005) << "row " << r;
    EXPECT_TRUE(got["alerts"].toArray().isEmpty()) << "row " << r;
    trues += p.classText == "TRUE";
  }
  EXPECT_GT(trues, 0);
  EXPECT_LT(trues, int(values.size()));

  const QJsonObject emptyRun = results[lastRow].toObject();
  ASSERT_EQ(emptyRun["alerts"].toArray().size(), 1);
  EXPECT_EQ(emptyRun["alerts"].toArray()[0].toString(), "Invalid number");
  EXPECT_EQ(emptyRun["prediction"].toString(), "?");

  const QJsonObject colours = results[lastRow + 1].toObject()["colours"].toObject();
  EXPECT_EQ(colours["max2"].toString(), "rgb(255, 0, 0)");
  EXPECT_EQ(colours["min2"].toString(), "rgb(0, 64, 128)");
  EXPECT_EQ(colours["max1"].toString(), "rgb(0, 64, 128)");
}
