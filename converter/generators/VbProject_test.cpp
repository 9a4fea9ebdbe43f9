// The Visual Basic 6 project texts. Nothing here runs Visual Basic 6: the form files are
// checked against golden files written by hand from the line lists (with the tops and tab
// indices worked out by hand), for their structure, and by reading the model's numbers back
// out of the generated code and recomputing the prediction as that code does.
#include "converter/generators/VbMarsProject.h"
#include "converter/generators/VbProject.h"
#include "converter/generators/NetworkCode.h"
#include "converter/generators/testing/Networks.h"
#include "platform/modLocale.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include "platform/testing/Demos.h"
#include "platform/LineBreak.h"

using namespace gentest;


namespace {

// The clock, address and version are fixed because they go into the generated text; with the
// current time the golden files would differ on every run.
VbTextContext version10Context() {
  VbTextContext c;
  c.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
  c.makerWebAddress = QStringLiteral("https://korvalen.example/");
  c.majorVersion = 1;
  c.minorVersion = 0;
  return c;
}

// A golden file's lines, "[tab]" standing for a tab as in the line lists.
QStringList goldenLines(const char* name) {
  // The file is opened without text translation and split at "\n" alone, so golden files must be
  // stored with plain LF. A CR would stay at the end of a line and make it differ from the
  // generated one.
  QFile f(sourcePath(QStringLiteral("converter/generators/testdata/") + QString::fromLatin1(name)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  QString text = QString::fromLatin1(f.readAll());
  text.replace(QStringLiteral("[tab]"), QStringLiteral("\t"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // The file's closing newline leaves an empty last piece after the split. It goes, so that the
  // number of lines matches a text whose final CR LF was cut off.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Compares line by line, so a failure names the first line that differs.
void expectSameLines(const QString& actual, const QStringList& expected) {
  // Setting KOR_DUMP_VB writes the actual text in the golden files' own format, with "[tab]" and
  // LF. The path is the variable's value with the expected line count appended: "/tmp/vb" and 29
  // lines give "/tmp/vb29".
  if (qEnvironmentVariableIsSet("KOR_DUMP_VB")) {
    QFile out(qEnvironmentVariable("KOR_DUMP_VB") + QString::number(expected.size()));
    if (out.open(QIODevice::WriteOnly)) out.write(QString(actual).replace("\t", "[tab]").replace("\r\n", "\n").toLatin1());
  }
  // The loop stops at the shorter text, and the sizes are compared after it, so a missing or
  // surplus tail fails too. ASSERT_EQ needs a void function and leaves just this helper; the
  // calling test goes on.
  const QStringList got = actual.split(kCrLf);
  for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
    ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), expected.size());
}

// The hand-worked two-input network of the code window's tests, as a regression or a classifier.
ConverterNetwork twoInputNetwork(bool classifier) {
  ConverterNetwork n = handNetwork();
  n.IsClassifier = classifier;
  // The scaled outputs seen in training are what a classifier's strength is measured against.
  // ClassifierVariant finds these two numbers again as maxSeenOutCL and minSeenOutCL.
  n.OutputSeenMaxScaled = 0.8;
  n.OutputSeenMinScaled = -0.6;
  return n;
}

// Two inputs and three hidden neurons. The third row of wih belongs to the bias input and the
// fourth entry of who is the output bias, shown as WHO(4). The kinds mix upper and lower case, and
// the fractions in the ranges make the decimal separator visible.
ConverterNetwork threeHiddenNetwork() {
  NetworkShape s;
  s.names = {"X1", "X2"};
  s.max = {10.5, 4};
  s.min = {0.5, -4};
  s.kinds = {"NonLinear", "Linear", "nonlinear"};
  s.wih = {{0.5, -1.25, 0.125}, {0.25, 0.75, -2}, {-0.1, 0.2, 0.3}};
  s.who = {2, -1.5, 0.5, -0.3};
  s.outMax = 30;
  s.outMin = 10.5;
  s.output = QStringLiteral("Y");
  return makeNetwork(s);
}

// One hidden neuron with count + 1 weight rows, the extra one for the bias input. Input i runs
// from 0 to i, so no range is empty and the maxima differ from label to label.
ConverterNetwork manyInputs(int count) {
  NetworkShape s;
  for (int i = 1; i <= count; ++i) {
    s.names << QStringLiteral("In%1").arg(i);
    s.max.push_back(i);
    s.min.push_back(0);
  }
  s.kinds = {"NonLinear"};
  s.wih.assign(size_t(count + 1), {0.1});
  s.who = {1, 0};
  return makeNetwork(s);
}

// The separators the test ran with are put back.
struct ScopedDecimal {
  // Has to be a named local made before the texts are generated: the separator holds until the
  // destructor runs at the end of the scope, even when an ASSERT leaves the test early.
  explicit ScopedDecimal(const char* separator) { SetLocaleString(LOCALE_SDECIMAL, QString::fromLatin1(separator)); }
  ~ScopedDecimal() { resetNumberSeparators(); }
};

// One control block of the form. Property values stay as written, so a string keeps its quotes:
// Text holds "Strength" with the quote marks, and tests must compare with them.
struct FormControl {
  QString kind, name;
  std::map<QString, QString> props;
};

// What checkFormFile read and found. An empty problems list means the form passed; a size not
// found in the description stays 0.
struct FormCheck {
  std::vector<FormControl> controls;
  int clientWidth = 0, clientHeight = 0, scaleHeight = 0;
  QStringList problems;
};

// Reads a form file back as Visual Basic would see its description, and checks what the
// editor would refuse or show wrong.
FormCheck checkFormFile(const QString& text) {
  FormCheck f;
  const QStringList lines = text.split(kCrLf);
  // Depth 1 is the form itself and depth 2 a control on it. The End that brings it back to 0
  // closes the description, and from there on the lines are code, checked for open strings alone.
  int depth = 0;
  bool descriptionDone = false;
  // Points into f.controls, which may move when it grows. It is set anew right after each
  // push_back and cleared at the next End, so it does not outlive a move.
  FormControl* current = nullptr;
  // Wants leading blanks, a word, at least one blank and "=". Group 1 is the property's name,
  // group 2 the rest of the line including a trailing comment.
  static const QRegularExpression property(QStringLiteral(R"(^\s+(\w+)\s+=\s*(.*)$)"));
  for (qsizetype k = 0; k < lines.size(); ++k) {
    const QString& line = lines[k];
    const QString t = line.trimmed();
    if (!descriptionDone) {
      if (t.startsWith(QLatin1String("Begin "))) {
        ++depth;
        // The opening line is "Begin kind name". value() gives an empty text for a missing part
        // instead of failing.
        const QStringList parts = t.split(QLatin1Char(' '));
        if (depth == 2) {
          f.controls.push_back({parts.value(1), parts.value(2), {}});
          current = &f.controls.back();
        }
      } else if (t == QLatin1String("End")) {
        if (--depth < 0) f.problems << QStringLiteral("End without Begin at line %1").arg(k + 1);
        current = nullptr;
        if (depth == 0) descriptionDone = true;
      } else if (auto m = property.match(line); m.hasMatch()) {
        // Visual Basic writes a remark after some values, such as "0   'False"; cutting at the
        // first apostrophe leaves "0".
        const QString value = m.captured(2).section(QLatin1Char('\''), 0, 0).trimmed();
        // Between Begin and End of a control the property belongs to that control. Outside one it
        // is the form's own, of which the three sizes are kept.
        if (current) current->props[m.captured(1)] = value;
        else if (m.captured(1) == QLatin1String("ClientWidth")) f.clientWidth = value.toInt();
        else if (m.captured(1) == QLatin1String("ClientHeight")) f.clientHeight = value.toInt();
        else if (m.captured(1) == QLatin1String("ScaleHeight")) f.scaleHeight = value.toInt();
      }
    }
    // The clear button's line is left open on purpose: the editor completes it. Comments
    // hold no strings.
    if (!t.startsWith(QLatin1Char('\'')) && line.count(QLatin1Char('"')) % 2 != 0 && line != QLatin1String("\t    Me.txtInput(i).Text = \""))
      f.problems << QStringLiteral("open string at line %1: ").arg(k + 1) + line;
  }
  if (depth != 0) f.problems << QStringLiteral("Begin without End");
  std::vector<int> tabs;
  for (const FormControl& c : f.controls) {
    // at() throws when a control lacks one of these properties, which fails the test. So a control
    // must state its tab index, position and size.
    tabs.push_back(c.props.at(QStringLiteral("TabIndex")).toInt());
    const int right = c.props.at(QStringLiteral("Left")).toInt() + c.props.at(QStringLiteral("Width")).toInt();
    const int bottom = c.props.at(QStringLiteral("Top")).toInt() + c.props.at(QStringLiteral("Height")).toInt();
    // Touching the edge is allowed. If the client size was not found it is 0, and the controls are
    // reported as outside.
    if (right > f.clientWidth || bottom > f.clientHeight)
      f.problems << c.name + QStringLiteral(" outside the client area");
  }
  // Sorted, the indices must read 0, 1, 2 and so on without gap or repeat. With 0, 1, 1, 3 the
  // third place holds 1 instead of 2, and index 2 is reported.
  std::sort(tabs.begin(), tabs.end());
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i] != int(i)) f.problems << QStringLiteral("tab index %1 not once each").arg(i);
  if (f.clientHeight != f.scaleHeight) f.problems << QStringLiteral("scale height differs from client height");
  return f;
}

// The pointers lead into f, so f must outlive the result and must not be a temporary. File order
// is kept: element 14 of lblInput is the label of input 15.
std::vector<const FormControl*> controlsNamed(const FormCheck& f, const QString& name) {
  std::vector<const FormControl*> out;
  for (const FormControl& c : f.controls)
    if (c.name == name) out.push_back(&c);
  return out;
}

// The model as the generated code holds it: constants and the array procedures read back.
struct GeneratedModel {
  // Constants are keyed by name exactly as the code spells them. The other maps use the generated
  // code's own indices, which start at 1; wih is keyed by input, then hidden neuron.
  std::map<QString, double> constants;
  std::map<int, double> maxNorm, minNorm;
  std::map<std::pair<int, int>, double> wih;
  std::map<int, double> who;
  std::map<int, int> type;

  explicit GeneratedModel(const QString& code) {
    // Case is ignored because the declarations write both "as" and "As", and the blank before "="
    // is optional, as in "Double= 10.5". The "\r?" is needed since "$" matches before the LF and
    // leaves the CR of the line break. The later patterns do the same.
    static const QRegularExpression constant(QStringLiteral(R"(^Const (\w+) as (?:Integer|Double)\s*= (\S+)\r?$)"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    for (auto it = constant.globalMatch(code); it.hasNext();) {
      const auto m = it.next();
      constants[m.captured(1)] = m.captured(2).toDouble();
    }
    static const QRegularExpression norm(QStringLiteral(R"(^\t(maxNorm|minNorm)\((\d+)\) = (\S+)\r?$)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = norm.globalMatch(code); it.hasNext();) {
      const auto m = it.next();
      (m.captured(1) == QLatin1String("maxNorm") ? maxNorm : minNorm)[m.captured(2).toInt()] = m.captured(3).toDouble();
    }
    static const QRegularExpression w1(QStringLiteral(R"(^\tWIH\((\d+),(\d+)\)=(\S+)\r?$)"), QRegularExpression::MultilineOption);
    for (auto it = w1.globalMatch(code); it.hasNext();) {
      const auto m = it.next();
      wih[{m.captured(1).toInt(), m.captured(2).toInt()}] = m.captured(3).toDouble();
    }
    static const QRegularExpression w2(QStringLiteral(R"(^\tWHO\((\d+)\)=(\S+)\r?$)"), QRegularExpression::MultilineOption);
    for (auto it = w2.globalMatch(code); it.hasNext();) {
      const auto m = it.next();
      who[m.captured(1).toInt()] = m.captured(2).toDouble();
    }
    // The digit must be followed by a blank, as more text comes after it on the generated line. In
    // output(), type 2 is the tanh neuron and other types pass their sum through.
    static const QRegularExpression kind(QStringLiteral(R"(^\tneurontype\((\d+)\)=(\d) )"), QRegularExpression::MultilineOption);
    for (auto it = kind.globalMatch(code); it.hasNext();) {
      const auto m = it.next();
      type[m.captured(1).toInt()] = m.captured(2).toInt();
    }
  }

  // calcNet after ReadInputs, step by step as the generated procedures do it.
  double output(const std::vector<double>& x) const {
    // Takes the raw inputs from index 0 and returns the output still in scaled form: a regression
    // has to scale it back, a classifier looks at its sign. A weight or range absent from the code
    // makes at() throw, so gaps in the generated arrays fail the test.
    const int inputs = int(constants.at("numberofinputs")), inppb = int(constants.at("inppb")),
              hidden = int(constants.at("hiddenneurons"));
    std::vector<double> inp(size_t(inppb + 1), 0.0), h(size_t(hidden + 1), 0.0);
    // Maps the input's range to -1..1. With a minimum of 0.5 and a maximum of 10.5, an input of 3
    // gives 0.25, then -0.25, then -0.5.
    for (int i = 1; i <= inputs; ++i)
      inp[size_t(i)] = (((x[size_t(i - 1)] - minNorm.at(i)) / (maxNorm.at(i) - minNorm.at(i))) - 0.5) * 2;
    // The bias input is a constant 1 in slot inppb, so its weights are summed like those of the
    // real inputs. It is set after the scaling loop, which does not fill it.
    inp[size_t(inppb)] = 1;
    for (int i = 1; i <= inppb; ++i)
      for (int j = 1; j <= hidden; ++j) h[size_t(j)] += wih.at({i, j}) * inp[size_t(i)];
    double v = 0;
    for (int j = 1; j <= hidden; ++j) {
      // The sums must be complete before this step, as tanh applies to the whole sum. Beyond 20
      // either way tanh equals 1 or -1 in double precision, so the cut does not change the result.
      if (type.at(j) == 2) h[size_t(j)] = h[size_t(j)] > 20 ? 1 : h[size_t(j)] < -20 ? -1 : std::tanh(h[size_t(j)]);
      v += h[size_t(j)] * who.at(j);
    }
    return v + constants.at("outputbias");
  }
};

// ComputeNetworkOutput gets a row counted from 1 with one more cell, set to 1 for the bias. The
// row 3, 4 becomes x(1) = 3, x(2) = 4, x(3) = 1.
Array1<double> inputArray(const std::vector<double>& row) {
  Array1<double> x(1, int(row.size()) + 1);
  for (size_t i = 0; i < row.size(); ++i) x(int(i) + 1) = row[i];
  x(int(row.size()) + 1) = 1;
  return x;
}

// Covers the kinds of definition the generator treats differently: a test for a present value, a
// max term multiplied by another basis function, a test for a missing value, and a category
// comparison with OR. X2 comes before X1 on purpose, so input numbers follow first appearance and
// not the names.
const char* kMarsRules =
    "BF1 = ( X2 > .);\n"
    "BF2 = max(0, X1 - 2.5) * BF1;\n"
    "BF3 = ( X2 = .);\n"
    "BF4 = ( SEX = 1 OR SEX = 3);\n"
    "\n"
    "Y = 1 + 2 * BF2 - 0.5 * BF3 + 3 * BF4;\n"
    "\n"
    "MODEL Y = BF1 BF2 BF3 BF4;";

MarsModel parseMars(const char* text) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  EXPECT_TRUE(ParseMarsLines(QString::fromLatin1(text).split(QLatin1Char('\n')), m));
  return m;
}

// Fills in the part of the network that the form's texts share with a MARS model. The model's
// names count from 0 and the network's from 1, hence the shift.
ConverterNetwork marsCommonOfRulesTxt(const MarsModel& m) {
  ConverterNetwork n;
  n.ModelFilePath = QStringLiteral("rules.txt");
  n.InputCount = int16_t(m.InputNames.size());
  n.InputNames.redim(1, n.InputCount);
  for (int i = 1; i <= n.InputCount; ++i) n.InputNames(i) = m.InputNames[i - 1];
  n.OutputName = m.OutputName;
  n.MarsLoaded = true;
  return n;
}
}  // namespace

TEST(VbProject, RegressionFormFileEqualsTheGoldenFile) {
  ScopedDecimal point(".");
  const ConverterNetwork n = twoInputNetwork(false);
  const QString form = VbFormFileText(n, version10Context());
  // The form file ends with a CR LF that would give an extra empty line when split. It is checked
  // here and then cut off, so both sides have the same number of lines.
  ASSERT_TRUE(form.endsWith(kCrLf));
  expectSameLines(form.chopped(2), goldenLines("vb_regression.frm.txt"));
}

TEST(VbProject, ProjectAndWorkspaceFiles) {
  const QStringList vbp = fVBvbp(QStringLiteral("/home/ann/out/my model.vbp")).split(kCrLf);
  ASSERT_EQ(vbp.size(), 29);
  EXPECT_EQ(vbp[0], "Type=Exe");
  EXPECT_EQ(vbp[1], "Form=my model.frm");
  EXPECT_EQ(vbp[2], "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\SYSTEM\\STDOLE2.TLB#OLE Automation");
  EXPECT_EQ(vbp[3], "IconForm=\"Predict\"");
  EXPECT_EQ(vbp[5], "Command32=\"\"");
  EXPECT_EQ(vbp[6], "Name=\"Predictor\"");
  EXPECT_EQ(vbp[14], "VersionCompanyName=\"Korvalen\"");
  EXPECT_EQ(vbp[17], "FavorPentiumPro(tm)=0");
  EXPECT_EQ(vbp[28], "MaxNumberOfThreads=1");
  EXPECT_EQ(fVBDataDefs(twoInputNetwork(false)).endsWith(kCrLf), true);
  // A path with backslashes must be cut at them as well, also where the platform itself separates
  // folders by "/" alone.
  EXPECT_EQ(fVBvbp(QStringLiteral("C:\\out\\p.vbp")).split(kCrLf)[1], "Form=p.frm");
  EXPECT_EQ(fVBvbw(), "Predict = 0, 0, 0, 0, C, 22, 22, 387, 368, Z");
}

TEST(VbProject, ClassifierVariant) {
  ScopedDecimal point(".");
  const ConverterNetwork n = twoInputNetwork(true);
  const FormCheck f = checkFormFile(VbFormFileText(n, version10Context()));
  EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join('\n').toStdString();
  ASSERT_EQ(controlsNamed(f, "txtConfidence").size(), 1u);
  // The vector of pointers is gone after this line, but the control lives in f, so the reference
  // stays valid.
  const FormControl& strength = *controlsNamed(f, "txtConfidence")[0];
  EXPECT_EQ(strength.props.at("Top"), "805");
  EXPECT_EQ(strength.props.at("Text"), "\"Strength\"");
  EXPECT_TRUE(controlsNamed(f, "lblOutMin").empty());
  EXPECT_TRUE(controlsNamed(f, "lblOutMax").empty());
  // Tab indices count from 0 in the order written. The five fixed controls take 0 to 4 and the
  // strength box 5, so the first heading gets 6. The regression form below has two range labels
  // instead, hence 7.
  EXPECT_EQ(controlsNamed(f, "lblColName")[0]->props.at("TabIndex"), "6");

  const QString defs = fVBDataDefs(n);
  EXPECT_TRUE(defs.contains("Const maxSeenOutCL As Double = 0.8\r\nConst minSeenOutCL As Double = -0.6\r\n"));
  EXPECT_TRUE(defs.contains("Dim KorvalenPrediction as Variant\r\nDim conf As Double\r\n"));
  EXPECT_FALSE(defs.contains("maxNormOut"));
  EXPECT_TRUE(fVBCalcnet(n).endsWith("\t  KorvalenPrediction = \"FALSE\"\r\n\tEnd If\r\n\r\nEnd Sub\r\n\r\n"));
  const QString display = fVBDisplay(n);
  EXPECT_TRUE(display.contains("\tme.txtConfidence.Text = format(conf,\"0.00\")\r\n"));
  EXPECT_FALSE(display.contains("outputWarning"));
  // A classifier's form has no lblOutMin or lblOutMax, and code naming a control that does not
  // exist would not run. The short text also rules out lblOutput here.
  EXPECT_FALSE(display.contains("lblOut"));
  EXPECT_TRUE(fVBfrmCode(n, version10Context()).contains("\tMe.txtPrediction.Text = \"Prediction\"\r\n\tMe.txtConfidence.Text = \"Strength\"\r\n"));

  const FormCheck regression = checkFormFile(VbFormFileText(twoInputNetwork(false), version10Context()));
  EXPECT_TRUE(regression.problems.isEmpty()) << regression.problems.join('\n').toStdString();
  EXPECT_EQ(controlsNamed(regression, "lblColName")[0]->props.at("TabIndex"), "7");
}

TEST(VbProject, LayoutOfManyInputs) {
  // Each column of inputs holds 15 rows, 305 apart from 1500 down, so input 40 is row 25 of the
  // second column. The height is the lowest top plus 300 and 200, but at least 6885: with 15
  // inputs that is 6270, so 6885 stands.
  const struct {
    int inputs, headings, lastTop, lastLeft, clientHeight;
  } cases[] = {
      {15, 3, 5770, 100, 6885},                 // 1500 + 305 * 14
      {16, 6, 1500, 5000, 6885},                // input 16 starts the second column
      {40, 6, 8820, 5000, 8820 + 300 + 200},    // 1500 + 305 * 24, below the usual 6885
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inputs);
    const FormCheck f = checkFormFile(VbFormFileText(manyInputs(c.inputs), version10Context()));
    EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join('\n').toStdString();
    EXPECT_EQ(int(controlsNamed(f, "lblColName").size()), c.headings);
    const auto labels = controlsNamed(f, "lblInput");
    // An ASSERT, because back() and element 14 below need the labels to be there.
    ASSERT_EQ(int(labels.size()), c.inputs);
    EXPECT_EQ(labels.back()->props.at("Top").toInt(), c.lastTop);
    EXPECT_EQ(labels.back()->props.at("Left").toInt(), c.lastLeft);
    EXPECT_EQ(labels[14]->props.at("Top").toInt(), 5770);
    EXPECT_EQ(f.clientHeight, c.clientHeight);
    if (c.inputs > 15) {
      EXPECT_EQ(controlsNamed(f, "txtInput")[15]->props.at("Left"), "6300");
      EXPECT_EQ(controlsNamed(f, "lblMinVal")[15]->props.at("Left"), "7600");
      EXPECT_EQ(controlsNamed(f, "lblMaxVal")[15]->props.at("Left"), "8900");
      EXPECT_EQ(controlsNamed(f, "lblColName")[5]->props.at("Caption"), "\"Max\"");
    }
  }
}

TEST(VbProject, GeneratedCodeRecomputesTheNetwork) {
  ScopedDecimal point(".");
  {
    const ConverterNetwork n = housingNetwork();
    const GeneratedModel g(VbFormFileText(n, version10Context()));
    const double outMax = g.constants.at("maxNormOut"), outMin = g.constants.at("minNormOut");
    for (const auto& row : inputRows(n, readTable(demoFile(QStringLiteral("housing.csv"))), 200)) {
      // Undoes the output scaling: -1 gives outMin and 1 gives outMax. With 10.5 and 30, a scaled
      // 0 would give 20.25.
      const double v = ((g.output(row) / 2) + 0.5) * (outMax - outMin) + outMin;
      // The tolerance grows with the value, since predictions can be large numbers and rounding
      // differs with the order of the sums.
      ASSERT_NEAR(v, ComputeNetworkOutput(n, inputArray(row), false).value, 1e-9 * std::abs(v));
    }
  }
  {
    const ConverterNetwork n = creditNetwork();
    ASSERT_TRUE(n.NetworkLoaded);
    ASSERT_TRUE(n.IsClassifier);
    const QString form = VbFormFileText(n, version10Context());
    // The demo's seen outputs are 0 on both sides: the strength must not divide by them.
    EXPECT_TRUE(form.contains("\t   conf = 0\r\n\t   If maxSeenOutCL <> 0 Then conf = KorvalenPrediction/maxSeenOutCL\r\n"));
    EXPECT_TRUE(form.contains("\t  conf = 0\r\n\t  If minSeenOutCL <> 0 Then conf = KorvalenPrediction/ABS(minSeenOutCL)\r\n"));
    const GeneratedModel g(form);
    for (const auto& row : inputRows(n, readTable(demoFile(QStringLiteral("credit.csv"))), 200)) {
      const double v = g.output(row);
      // The lower bound loses its sign so that the strength keeps that of the output: -0.3 against
      // a seen minimum of -0.6 gives -0.5. A bound of 0 gives strength 0.
      const double top = g.constants.at("maxSeenOutCL"), bottom = std::abs(g.constants.at("minSeenOutCL"));
      const double conf = v > 0 ? (top != 0 ? v / top : 0) : (bottom != 0 ? v / bottom : 0);
      const NetworkPrediction p = ComputeNetworkOutput(n, inputArray(row), true);
      // An output of exactly 0 counts as FALSE, in the generated code as in the program.
      ASSERT_EQ(v > 0 ? "TRUE" : "FALSE", p.classText);
      ASSERT_NEAR(conf, p.strength, 1e-9);
    }
  }
}

TEST(VbProject, DecimalCommaReachesCaptionsButNotCode) {
  ScopedDecimal comma(",");
  const ConverterNetwork n = threeHiddenNetwork();
  const QString form = VbFormFileText(n, version10Context());
  EXPECT_TRUE(form.contains("      Caption         =   \"0,5\"\r\n"));
  EXPECT_TRUE(form.contains("      Caption         =   \"min = 10,5\"\r\n"));
  EXPECT_TRUE(form.contains("\tminNorm(1) = 0.5\r\n"));
  EXPECT_TRUE(form.contains("Const minNormOut as Double= 10.5\r\n"));
  EXPECT_TRUE(form.contains("\tWIH(1,3)=0.125\r\n"));
  const QString code = fVBDataDefs(n) + fVBDataVals(n);
  // Looks for a decimal comma in a number right after "=". The comma between the indices of
  // WIH(1,3) stands before the sign and does not match.
  EXPECT_FALSE(QRegularExpression(QStringLiteral(R"(=\s*-?\d*,\d)")).match(code).hasMatch()) << code.toStdString();

  const QString equation = EquationText(n, version10Context());
  EXPECT_TRUE(equation.contains("X1\t=\t0,5\tto\t10,5\r\n"));
  EXPECT_TRUE(equation.contains("WIH(1,3) = 0,125\r\n"));
  EXPECT_TRUE(equation.contains("WHO(4) = -0,3 (Output Bias)\r\n"));
  // The equation window holds both kinds of number: its own lists are for reading and use the
  // comma, while the code sections it takes over keep the point.
  EXPECT_TRUE(equation.contains("Const minNormOut as Double= 10.5\r\n"));
}

TEST(VbProject, EquationTextEqualsTheGoldenText) {
  ScopedDecimal point(".");
  const QString text = EquationText(threeHiddenNetwork(), version10Context());
  // Unlike the form file, this text is one block without a final CR LF, so nothing is cut off
  // before the comparison.
  EXPECT_FALSE(text.endsWith(kCrLf));
  expectSameLines(text, goldenLines("equation_3hidden.txt"));
}

TEST(VbProject, QuotesAreDoubledAndThePasswordMasked) {
  ConverterNetwork n = twoInputNetwork(false);
  n.InputNames(1) = QStringLiteral("size \"m2\"");
  n.OutputName = QStringLiteral("Price \"k\"");
  // The quote inside the password checks that masking covers the value up to the ";" and not just
  // up to the quote.
  n.DataSource = QStringLiteral("Provider=SQLOLEDB;Password=s3cr\"et;User ID=ann");
  n.ViewName = QStringLiteral("v \"1\"");
  n.ModelFilePath = QStringLiteral("/tmp/a\"b.kwf");
  // CR and LF each become one blank, which is why the caption expected below has two blanks.
  n.InputNames(2) = QStringLiteral("two\r\nlines");
  const QString form = VbFormFileText(n, version10Context());
  const FormCheck f = checkFormFile(form);
  EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join('\n').toStdString();
  // Two quotes in a name keep the line's count even whether doubled or not, so checkFormFile
  // cannot tell; the exact text is compared as well.
  EXPECT_TRUE(form.contains("Caption         =   \"size \"\"m2\"\"\""));
  EXPECT_TRUE(form.contains("Caption         =   \"Price \"\"k\"\"\""));
  EXPECT_TRUE(form.contains("\"training data view:v \"\"1\"\"\""));
  EXPECT_TRUE(form.contains("\"Korvalen weights file:/tmp/a\"\"b.kwf\""));
  EXPECT_FALSE(form.contains("s3cr"));
  EXPECT_TRUE(form.contains("Password=*****"));
  EXPECT_TRUE(form.contains("Caption         =   \"two  lines\"\r\n"));
}

TEST(VbProject, FilesAreWrittenBesideEachOther) {
  QTemporaryDir dir;
  const QString save = dir.filePath(QStringLiteral("my model.vbp"));
  QStringList written;
  QString error;
  ASSERT_TRUE(WriteVbProjectFiles(save, QStringLiteral("form\r\n"), &written, &error)) << error.toStdString();
  EXPECT_EQ(written, QStringList({save, dir.filePath("my model.frm"), dir.filePath("my model.vbw")}));
  QFile vbw(dir.filePath("my model.vbw"));
  ASSERT_TRUE(vbw.open(QIODevice::ReadOnly));
  // fVBvbw() gives the line without an end; the CR LF is added when the file is written.
  EXPECT_EQ(vbw.readAll(), QByteArray("Predict = 0, 0, 0, 0, C, 22, 22, 387, 368, Z\r\n"));
  written.clear();
  // The folder does not exist, so the project file, written first, already fails. Nothing may be
  // listed as written, and the reason must name the path.
  EXPECT_FALSE(WriteVbProjectFiles(dir.filePath("missing/x.vbp"), QStringLiteral("form\r\n"), &written, &error));
  EXPECT_TRUE(written.isEmpty());
  EXPECT_TRUE(error.contains("missing/x.vbp"));
}

// The three files share the name the user gave: an extension goes only when there is one.
TEST(VbProject, FileNamesWithAndWithoutAnExtension) {
  QTemporaryDir dir;
  // A typed extension stays on the project file as it is, capitals included, and just the last one
  // is replaced for the other two: "my.proj.VBP" gives "my.proj.frm".
  const struct {
    const char* typed;
    const char* project;
    const char* form;
    const char* workspace;
  } cases[] = {
      {"myproj", "myproj.vbp", "myproj.frm", "myproj.vbw"},
      {"myproj.vbp", "myproj.vbp", "myproj.frm", "myproj.vbw"},
      {"my.proj.VBP", "my.proj.VBP", "my.proj.frm", "my.proj.vbw"},
      {"ab", "ab.vbp", "ab.frm", "ab.vbw"},
  };
  for (const auto& c : cases) {
    QStringList written;
    QString error;
    ASSERT_TRUE(WriteVbProjectFiles(dir.filePath(c.typed), QStringLiteral("form\r\n"), &written, &error)) << c.typed;
    EXPECT_EQ(written, QStringList({dir.filePath(c.project), dir.filePath(c.form), dir.filePath(c.workspace)})) << c.typed;
    // The project names its form by file name, so this line has to agree with the form file just
    // written or Visual Basic would not find it.
    EXPECT_EQ(fVBvbp(dir.filePath(c.typed)).split(kCrLf).value(1), QStringLiteral("Form=") + c.form) << c.typed;
  }
  // A dot in the folder's name is not the file's extension.
  EXPECT_EQ(fVBvbp(QStringLiteral("/home/ann/out.v2/myproj")).split(kCrLf).value(1), "Form=myproj.frm");
  // The last dot lies before the last backslash, so it belongs to the folder and the file name has
  // no extension to replace.
  EXPECT_EQ(fVBvbp(QStringLiteral("C:\\out.v2\\myproj")).split(kCrLf).value(1), "Form=myproj.frm");
}

TEST(VbMarsProject, FormFileEqualsTheGoldenFile) {
  const MarsModel m = parseMars(kMarsRules);
  ASSERT_EQ(m.InputNames, QStringList({"X2", "X1", "SEX"}));
  const ConverterNetwork n = marsCommonOfRulesTxt(m);
  const QString form = MarsVbFormFileText(n, m, version10Context());
  ASSERT_TRUE(form.endsWith(kCrLf));
  expectSameLines(form.chopped(2), goldenLines("vb_mars.frm.txt"));
  const FormCheck f = checkFormFile(form);
  EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join('\n').toStdString();
}

TEST(VbMarsProject, BasisFunctionLines) {
  const QStringList names = {"X1", "X2"};
  const struct {
    // X2 is the second name, hence index 2. "= ." asks for a missing value and gives 1 when it is
    // null, "> ." the reverse. A true comparison counts as -1 in Visual Basic, so the category
    // line is multiplied by -1 to give 1 or 0.
    const char* definition;
    const char* line;
  } cases[] = {
      {"BF3 = ( X2 = .);", "BF3 = ( IIF(inpValRepresentsNull(2) ,1,0))"},
      {"BF4 = ( X2 > .);", "BF4 = ( IIF(inpValRepresentsNull(2) ,0,1))"},
      {"BF5 = ( X1 = 1 OR X1 = 3);", "BF5 = ( inpval(1) = 1 OR inpval(1) = 3) * -1"},
      {"BF1 = max(0, X1 - 2.5);", "BF1 = max(0, inpval(1) - 2.5)"},
  };
  MarsModel m;
  for (const auto& c : cases) m.BasisFunctionDefinitions << QString::fromLatin1(c.definition);
  // The missing-value tests must be replaced before the names: once X2 has become inpval(2), the
  // pattern "X2 = ." is no longer there to be found.
  const QStringList entries = ReplaceNullTestsMARS(m, names);
  ASSERT_EQ(entries.size(), 4);
  for (int k = 0; k < 4; ++k) {
    // A copy, because ReplaceInputNamesMARS changes the line it is given.
    QString entry = entries[k];
    EXPECT_EQ(ReplaceInputNamesMARS(entry, names), QString::fromLatin1(cases[k].line));
    EXPECT_FALSE(entry.endsWith(';'));  // the caller's text loses its ";" too
  }
  EXPECT_EQ(m.BasisFunctionDefinitions[0], "BF3 = ( X2 = .);");  // the model is not changed
}

TEST(VbMarsProject, NamesAreReplacedWhole) {
  const QStringList names = {"X1", "X10"};
  MarsModel m;
  // X1 is the beginning of X10, so a plain text replacement would turn X10 into inpval(1)0. BF3
  // also shows that what follows the test, "* BF9", is kept.
  m.BasisFunctionDefinitions = {"BF1 = ( X10 = .);", "BF2 = max(0, X10 - X1);", "BF3 = ( X10 > .) * BF9;"};
  const QStringList entries = ReplaceNullTestsMARS(m, names);
  EXPECT_EQ(entries[0], "BF1 = ( IIF(inpValRepresentsNull(2) ,1,0));");
  EXPECT_EQ(entries[2], "BF3 = ( IIF(inpValRepresentsNull(2) ,0,1)) * BF9;");
  QString line = entries[1];
  EXPECT_EQ(ReplaceInputNamesMARS(line, names), "BF2 = max(0, inpval(2) - inpval(1))");
  // A flag function naming no input stays empty.
  m.BasisFunctionDefinitions = {"BF1 = ( Z > .);"};
  EXPECT_EQ(ReplaceNullTestsMARS(m, names), QStringList({QString()}));
}

TEST(VbMarsProject, SixteenInputsAndTheAboutItems) {
  QString rules;
  QStringList terms;
  for (int i = 1; i <= 16; ++i) {
    rules += QStringLiteral("BF%1 = max(0, V%1 - 1);\n").arg(i);
    terms << QStringLiteral("BF%1").arg(i);
  }
  rules += "\nY = 1 + " + terms.join(" + ") + ";\n\nMODEL Y = " + terms.join(' ') + ";";
  // Keeps the bytes alive in a variable while parseMars reads them through the bare pointer.
  const QByteArray text = rules.toLatin1();
  const MarsModel m = parseMars(text.constData());
  ConverterNetwork n = marsCommonOfRulesTxt(m);
  n.DataSource = QStringLiteral("Password=x\"y");
  const QString form = MarsVbFormFileText(n, m, version10Context());
  const FormCheck f = checkFormFile(form);
  EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join('\n').toStdString();
  const auto headings = controlsNamed(f, "lblColName");
  // Two headings per column, and the sixteenth input opens the second column, so the pair appears
  // twice.
  ASSERT_EQ(headings.size(), 4u);
  EXPECT_EQ(headings[2]->props.at("Caption"), "\"Name\"");
  EXPECT_EQ(headings[3]->props.at("Caption"), "\"Categorical\"");
  // A MARS form has neither strength box nor range labels, so the headings follow directly after
  // the five fixed controls, 0 to 4.
  EXPECT_EQ(headings[0]->props.at("TabIndex"), "5");
  EXPECT_EQ(controlsNamed(f, "lblInput")[15]->props.at("Left"), "5000");
  EXPECT_EQ(controlsNamed(f, "lblCategorical")[15]->props.at("Left"), "7600");
  EXPECT_EQ(controlsNamed(f, "txtInput")[15]->props.at("Tag"), "\"V16\"");
  EXPECT_TRUE(form.contains("\"training data source:Password=*****\" & vbCrLf &  _"));
}
