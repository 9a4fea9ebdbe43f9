// The network code of each kind that has an engine on this system, built and run by that
// engine on rows of the demo tables and compared with the converter's own evaluation
// (ComputeNetworkOutput). Each engine starts once per program it builds, with all rows.
#include "converter/generators/NetworkCode.h"
#include "converter/generators/testing/Networks.h"
#include "platform/ado/SqlText.h"
#include "platform/office/SpssSession.h"
#include "platform/testing/Engines.h"
#include "platform/testing/SqlDialectCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

using namespace gentest;

namespace {

// The status stays at -1 when the program could not start or crashed, so a check against 0 fails
// in those cases as well as on a plain error exit.
struct ProgramRun {
  int status = -1;
  QString out, err;
};

// Starts the program, hands it the whole input at once, waits for its end and collects both output
// streams. The three failure signs are the status, the err text and too few numbers in out, so
// callers check the status or leave it to expectScores to count the rows.
ProgramRun runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
               const QString& folder = QString()) {
  QProcess p;
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(program, args);
  ProgramRun r;
  if (!p.waitForStarted(20000)) {
    r.err = QStringLiteral("could not start ") + program;
    return r;
  }
  p.write(input);
  // Closing the channel gives the child its end of file. The C, C#, Java and PHP harnesses loop
  // until their input ends and would otherwise wait until the timeout below.
  p.closeWriteChannel();
  p.waitForFinished(300000);
  // After a crash the exit code has no meaning, so -1 stands in for it.
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

// Searches the executable path, so a tool installed elsewhere counts as absent.
bool have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

// Opening for writing alone empties an existing file, which lets the tests use one name such as
// net.c for each format in turn. The file is opened without text mode, so the CR LF ends of the
// generated code reach the engine unchanged. Characters outside Latin-1 would be lost. A failed
// ASSERT here leaves only this helper; the test goes on with its failure recorded.
void writeFile(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text.toLatin1());
}

// One line per row, each value followed by a blank. Seventeen significant digits are enough to
// read back the same double, so no part of a later difference comes from the input text. The blank
// before the line end is why the line-based readers trim first.
QByteArray rowsText(const std::vector<std::vector<double>>& rows) {
  QByteArray t;
  for (const auto& row : rows) {
    for (double v : row) t += QByteArray::number(v, 'g', 17) + ' ';
    t += '\n';
  }
  return t;
}

// The numbers a program printed, one a line (other lines skipped).
std::vector<double> numbersOf(const QString& out) {
  // A line counts only when the whole of it, trimmed, is a number, so a heading or message between
  // the scores does no harm. A score line that is not a number drops out here and shows later as a
  // wrong count in expectScores.
  std::vector<double> values;
  for (const QString& line : out.split(QLatin1Char('\n'))) {
    bool ok = false;
    const double v = line.trimmed().toDouble(&ok);
    if (ok) values.push_back(v);
  }
  return values;
}

// Compares scores by position: got must have one score per row in the same order. The tolerance is
// a share of the output range, so one value serves networks of different scale. With an output
// from -5 to 20 the range is 25, and 1e-9 allows a difference of 2.5e-8.
void expectScores(const ConverterNetwork& n, const std::vector<std::vector<double>>& rows,
                  const std::vector<double>& got, double tolerance, const std::string& what) {
  // This comes before the loop because got is indexed by the row numbers of rows; with a shorter
  // result the loop would read past its end.
  ASSERT_EQ(got.size(), rows.size()) << what;
  const double range = n.OutputMax - n.OutputMin;
  for (size_t r = 0; r < rows.size(); ++r)
    ASSERT_NEAR(got[r], expected(n, rows[r]), tolerance * range) << what << " row " << r;
}

// The harnesses build the output variable's name from the same "Korvalen_" and OutputName, so a
// change of the prefix here must be made in each of them too. The limits and tanh options are off
// by default; turning them on sends that optional text through the compilers as well.
NetworkCodeOptions optionsFor(const ConverterNetwork& n, int kind, int format) {
  NetworkCodeOptions o;
  o.kind = kind;
  o.profile = syntaxProfileFor(kind);
  o.outputName = QStringLiteral("Korvalen_") + n.OutputName;
  o.equationFormat = format;
  o.includeLimits = o.includeTanh = true;
  return o;
}

// Inputs whose names every language tidies alike (x y, x_y and x-y all to x_y) or not at
// all (a $ inside, a leading digit, a keyword): with one variable for two inputs the score
// would be wrong whenever they differ, and Java and Fortran would refuse the program.
ConverterNetwork awkwardNetwork() {
  // The weights and ranges differ from input to input, so values that land in the wrong variable
  // move the score. Minimums run 0, -2, -4 down to -10 and maximums 3, 4, 5 up to 8.
  NetworkShape s;
  s.names = {"x y", "x_y", "x-y", "a$b", "1st", "double"};
  for (int i = 0; i < int(s.names.size()); ++i) {
    s.min.push_back(-2.0 * i);
    s.max.push_back(3.0 + i);
  }
  s.kinds = {"NonLinear", "Linear"};
  // The loop runs to the number of inputs inclusive: six names give seven rows of wih, one more
  // than there are inputs, just as who has one value more than kinds. The second weight changes
  // sign with i: 0.2 for 0, 0.03 for 1, 0.54 for 2, -0.31 for 3.
  for (int i = 0; i <= int(s.names.size()); ++i) s.wih.push_back({0.9 - 0.31 * i, 0.2 + 0.17 * i * (i % 2 ? -1 : 1)});
  s.who = {1.1, -0.6, 0.25};
  s.outMax = 20;
  s.outMin = -5;
  s.output = QStringLiteral("Score");
  return makeNetwork(s);
}

// Hidden sums of several hundred: an unclamped exp(2x) overflows (and SPSS leaves the score
// missing) where tanh is 1; every kind holds the sum within +-20 first.
ConverterNetwork saturatedNetwork() {
  // A double ends near exp(709.8), so exp(2x) overflows once x passes about 355. The weights 900
  // and -800 lie far beyond that, one on each side of zero, so both ends of the clamp are reached.
  // This network is run by the SPSS test and is not in kNetworks.
  NetworkShape s;
  s.names = {"Z", "W"};
  s.min = {0, -1};
  s.max = {1, 1};
  s.kinds = {"NonLinear", "NonLinear"};
  s.wih = {{900, -2}, {0.5, -800}, {-1, 3}};
  s.who = {0.45, 0.35, 0.1};
  s.output = QStringLiteral("Saturated");
  return makeNetwork(s);
}

// Holds a function instead of a built network, so that nothing is built before a test asks for it.
// The name becomes part of Java and C# class names (Kor_creditA, Form_creditA) and must therefore
// hold only characters an identifier may have.
struct Case {
  const char* name;
  ConverterNetwork (*network)();
  const char* table;  // rows from a demo table, else rows inside the inputs' ranges
};
// The Java and C# tests walk this list twice, once to build and once to compare, and index it by
// the network's position, so the order must be the same in both passes.
const Case kNetworks[] = {{"credit", creditNetwork, "credit.csv"},
                          {"housing", housingNetwork, "housing.csv"},
                          {"awkward", awkwardNetwork, nullptr}};

// The limit is the number of rows made when the case has no table, and an upper bound when it has
// one. Callers therefore go by the size of the result and not by the limit they passed.
std::vector<std::vector<double>> rowsFor(const Case& c, const ConverterNetwork& n, size_t limit) {
  if (!c.table) return rowsInRange(n, int(limit));
  return inputRows(n, readTable(demoFile(QString::fromLatin1(c.table))), limit);
}

// The inputs' variables as the kind's code names them.
QStringList variablesOf(const ConverterNetwork& n, const NetworkCodeOptions& o) {
  // The names depend on the kind and the options, so pass the same options as for the code that is
  // to be driven. They come in input order, matching the cells of a row, and without the kind's
  // variable prefix: the PHP test puts the "$" before them itself.
  return NetworkCodeGenerator(n, o).InputVariables();
}
// Java and C# print the scores of all formats in one stream, and the comparing loops cut it up by
// this order.
const int kFormats[] = {kFormatA, kFormatB, kFormatC, kFormatD};
// The letters are chosen by name because the enum values do not follow the alphabet: kFormatB is 0
// and kFormatA is 1.
const char* formatLetter(int f) { return f == kFormatA ? "A" : f == kFormatB ? "B" : f == kFormatC ? "C" : "D"; }

// The test framework makes a new fixture for each test, so each has a folder of its own that is
// removed with it. Within one test the files of one format are overwritten by the next.
class NetworkEngines : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

// gcc: the program built with its main renamed; a harness sets the globals, runs calcNet
// and prints the output at full precision.
TEST_F(NetworkEngines, CRunsEveryFormat) {
  KOR_NEED_ENGINE(have("gcc"), "gcc");
  for (const Case& c : kNetworks) {
    const ConverterNetwork n = c.network();
    ASSERT_TRUE(n.NetworkLoaded) << c.name;
    const auto rows = rowsFor(c, n, 300);
    for (int format : kFormats) {
      const std::string what = std::string("C ") + c.name + " " + formatLetter(format);
      const GeneratedNetworkCode code = NetworkCodeGenerator(n, optionsFor(n, kCodeC, format)).generate();
      const QStringList names = variablesOf(n, optionsFor(n, kCodeC, format));
      writeFile(path("net.c"), code.boxText);
      // The harness is a source file of its own and reaches the generated variables through extern
      // declarations, so the generated text is compiled exactly as it stands. This works only
      // while the program keeps its inputs, output and calcNet at file level with external
      // linkage.
      QString harness = "#include <stdio.h>\nextern double Korvalen_" + n.OutputName + ";\nvoid calcNet(void);\n";
      for (const QString& name : names) harness += "extern double " + name + ";\n";
      harness += "int main(void) {\n  for (;;) {\n";
      // One scanf per input, in the order in which rowsText writes the cells. The first read that
      // fails, normally at the end of the input, ends the program with status 0.
      for (const QString& name : names) harness += "    if (scanf(\"%lf\", &" + name + ") != 1) return 0;\n";
      harness += "    calcNet();\n    printf(\"%.17g\\n\", Korvalen_" + n.OutputName + ");\n  }\n}\n";
      writeFile(path("harness.c"), harness);
      // Compiled separately because the rename of main must reach net.c alone. In a single gcc
      // command the define would rename the harness's main too, and without it the two would clash
      // at the link step. The warnings do not stop the build; only errors give a status other than
      // 0.
      const ProgramRun object =
          runProgram("gcc", {"-Wall", "-Wno-return-type", "-c", "-Dmain=generated_main", "-o", path("net.o"), path("net.c")});
      ASSERT_EQ(object.status, 0) << what << object.err.toStdString();
      // The math library stands last because the linker takes from a library what the objects
      // before it still need.
      const ProgramRun build = runProgram("gcc", {"-o", path("net"), path("net.o"), path("harness.c"), "-lm"});
      ASSERT_EQ(build.status, 0) << what << build.err.toStdString();
      const ProgramRun run = runProgram(path("net"), {}, rowsText(rows));
      ASSERT_EQ(run.status, 0) << what;
      expectScores(n, rows, numbersOf(run.out), 1e-9, what);
    }
  }
}

// The bare formula with a C-like profile of the user's, inside a C harness whose DECL
// declarations take each input's value from the row; both tanh styles.
TEST_F(NetworkEngines, EquationWithACLikeProfile) {
  KOR_NEED_ENGINE(have("gcc"), "gcc");
  const ConverterNetwork n = housingNetwork();
  const auto rows = inputRows(n, readTable(demoFile(QStringLiteral("housing.csv"))), 300);
  // The boxes in order are line comment, block start and end, line terminator, line continuation,
  // and the texts before and after a variable's name in its declaration. An input named Rooms is
  // thus declared as DECL(Rooms), which the harness macro turns into a double holding the row's
  // value.
  EquationSyntax syntax{"// ", "/*", "*/", ";", "", "DECL(", ")"};
  for (int format : kFormats) {
    for (int tanh : {0, 1}) {
      if (tanh == 0 && (format == kFormatA || format == kFormatB)) continue;  // the window refuses Exp there
      const std::string what = std::string("Equation ") + formatLetter(format) + " tanh " + std::to_string(tanh);
      NetworkCodeOptions o = optionsFor(n, kCodeEquation, format);
      // optionsFor has set the kind's default profile; this replaces it with one made from the
      // boxes and the tanh choice, 0 for the exponential form and 1 for "Tanh(".
      o.profile = syntaxProfileFor(kCodeEquation, syntax, tanh);
      const GeneratedNetworkCode code = NetworkCodeGenerator(n, o).generate();
      writeFile(path("eq.inc"), code.boxText);
      // The formula writes its functions as Tanh and Exp, which C does not know, so two macros map
      // them to the library's functions. eq.inc is included inside calc, where its declarations
      // become local variables that are set anew for each row.
      QString harness = "#include <stdio.h>\n#include <math.h>\n#include <string.h>\n#define Tanh tanh\n#define Exp exp\n"
                        "static const char* names[] = {";
      // The list holds the network's own names, while DECL looks up the name the code uses. The
      // two must be equal: value_of gives 0 for a name it does not find, and the scores would then
      // be wrong. A network whose names need tidying cannot be run through this harness as it is.
      for (int i = 1; i <= n.InputCount; ++i) harness += "\"" + n.InputNames(i) + "\",";
      // The closing 0 ends the search in value_of. The row buffer holds 64 values, so a network
      // with more inputs would need a larger one.
      harness += "0};\nstatic double row[64];\n"
                 "static double value_of(const char* name) {\n"
                 "  for (int i = 0; names[i]; ++i) if (!strcmp(names[i], name)) return row[i];\n  return 0;\n}\n"
                 "#define DECL(x) double x = value_of(#x);\n"
                 "static double calc(void) {\n#include \"eq.inc\"\n  return Korvalen_" + n.OutputName + ";\n}\n"
                 "int main(void) {\n  for (;;) {\n";
      harness += "    for (int i = 0; i < " + QString::number(n.InputCount) +
                 "; ++i) if (scanf(\"%lf\", &row[i]) != 1) return 0;\n"
                 "    printf(\"%.17g\\n\", calc());\n  }\n}\n";
      writeFile(path("eq.c"), harness);
      const ProgramRun build = runProgram("gcc", {"-o", path("eq"), path("eq.c"), "-lm"}, {}, dir.path());
      ASSERT_EQ(build.status, 0) << what << build.err.toStdString() << code.boxText.toStdString();
      // The status is not looked at here; a program that stops early prints too few numbers and
      // fails on the count in expectScores.
      const ProgramRun run = runProgram(path("eq"), {}, rowsText(rows));
      expectScores(n, rows, numbersOf(run.out), 1e-9, what);
    }
  }
}

// gfortran: the program as written (REAL, single precision), inputs piped to its Read *.
TEST_F(NetworkEngines, FortranRunsAsWritten) {
  KOR_NEED_ENGINE(have("gfortran"), "gfortran");
  for (const Case& c : kNetworks) {
    const ConverterNetwork n = c.network();
    // Few rows, because the program scores one set of inputs and ends, so each row costs a
    // process: up to 25 rows, four formats and three networks make 300 runs.
    const auto rows = rowsFor(c, n, 25);
    for (int format : kFormats) {
      const std::string what = std::string("F90 ") + c.name + " " + formatLetter(format);
      const GeneratedNetworkCode code = NetworkCodeGenerator(n, optionsFor(n, kCodeF90, format)).generate();
      writeFile(path("net.f90"), code.boxText);
      const ProgramRun build = runProgram("gfortran", {"-o", path("netf"), path("net.f90")});
      ASSERT_EQ(build.status, 0) << what << build.err.toStdString();
      std::vector<double> got;
      for (const auto& row : rows) {
        QByteArray values;  // each Read * takes a line of its own
        for (double v : row) values += QByteArray::number(v, 'g', 17) + '\n';
        const ProgramRun run = runProgram(path("netf"), {}, values);
        ASSERT_EQ(run.status, 0) << what << run.err.toStdString() << code.boxText.toStdString();
        // Prompts come first; the answer is the last line.
        const QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
        // The output is trimmed as a whole before it is split, so a blank line at its end is not
        // taken for the answer.
        got.push_back(lines.last().trimmed().toDouble());
      }
      // Single precision keeps about seven significant digits and loses a little more in each sum,
      // so the tolerance is ten thousand times wider than for the kinds that compute in double.
      expectScores(n, rows, got, 1e-5, what);
    }
  }
}

// javac and one JVM: a class per network and format, set and run through reflection.
TEST_F(NetworkEngines, JavaRunsEveryFormat) {
  KOR_NEED_ENGINE(have("javac") && have("java"), "a JDK (javac, java)");
  QStringList sources, classes;
  std::vector<ConverterNetwork> networks;
  std::vector<std::vector<std::vector<double>>> allRows;
  QByteArray input;
  for (const Case& c : kNetworks) {
    networks.push_back(c.network());
    // This reference, like allRows.back() below, is good only until the next push_back, which may
    // move the vector's contents. Both are used within this pass of the loop alone.
    const ConverterNetwork& n = networks.back();
    allRows.push_back(rowsFor(c, n, 200));
    for (int format : kFormats) {
      NetworkCodeOptions o = optionsFor(n, kCodeJava, format);
      // Java wants a public class in a file of the same name, so this name serves for the class,
      // the profile and the file, for example Kor_creditA in Kor_creditA.java. Different names
      // also let all the classes share one folder and one JVM.
      o.javaClass = QStringLiteral("Kor_") + c.name + formatLetter(format);
      o.profile = syntaxProfileFor(kCodeJava, {}, 1, QString(), o.javaClass);
      const GeneratedNetworkCode code = NetworkCodeGenerator(n, o).generate();
      writeFile(path(o.javaClass + ".java"), code.boxText);
      sources << path(o.javaClass + ".java");
      // One block per class: its name, the input names and output, then the rows.
      input += o.javaClass.toLatin1() + ' ' + QByteArray::number(allRows.back().size()) + ' ' +
               QByteArray::number(n.InputCount) + " Korvalen_" + n.OutputName.toLatin1();
      // The harness reads tokens parted by white space, so a name with a blank inside would shift
      // all that follows. InputVariables returns tidied names, in which "x y" has become an
      // identifier.
      for (const QString& name : variablesOf(n, o)) input += ' ' + name.toLatin1();
      input += '\n' + rowsText(allRows.back());
    }
  }
  // The scanner is set to the root locale so that "0.5" is read alike on systems that write a
  // decimal comma. getField and getMethod find public members only, and the null target means
  // static ones, so the generated class must declare its variables and calcNet public and static.
  writeFile(path("Harness.java"),
            "import java.util.*;\n"
            "public class Harness {\n"
            "  public static void main(String[] a) throws Exception {\n"
            "    Scanner in = new Scanner(System.in).useLocale(Locale.ROOT);\n"
            "    while (in.hasNext()) {\n"
            "      Class<?> c = Class.forName(in.next());\n"
            "      int rows = in.nextInt(), inputs = in.nextInt();\n"
            "      String out = in.next();\n"
            "      String[] names = new String[inputs];\n"
            "      for (int i = 0; i < inputs; ++i) names[i] = in.next();\n"
            "      for (int r = 0; r < rows; ++r) {\n"
            "        for (int i = 0; i < inputs; ++i) c.getField(names[i]).setDouble(null, in.nextDouble());\n"
            "        c.getMethod(\"calcNet\").invoke(null);\n"
            "        System.out.println(c.getField(out).getDouble(null));\n"
            "      }\n"
            "    }\n"
            "  }\n"
            "}\n");
  sources << path("Harness.java");
  // All sources go to javac in one call, because starting the compiler for each class would cost
  // far more than the compiling.
  const ProgramRun build = runProgram("javac", QStringList{"-d", dir.path()} + sources);
  ASSERT_EQ(build.status, 0) << build.err.toStdString();
  const ProgramRun run = runProgram("java", {"-cp", dir.path(), "Harness"}, input);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<double> got = numbersOf(run.out);
  // The position of the next score in the one stream. With 200 rows per network, credit in format
  // C is the third block and starts at 400. The loops must visit networks and formats in the order
  // in which the blocks were written.
  size_t at = 0;
  for (size_t k = 0; k < networks.size(); ++k)
    for (int format : kFormats) {
      const auto& rows = allRows[k];
      // Checked before the slice is taken, since iterators past the end of got would be undefined.
      // It fails when the program printed fewer scores than the blocks need.
      ASSERT_LE(at + rows.size(), got.size());
      expectScores(networks[k], rows, std::vector<double>(got.begin() + long(at), got.begin() + long(at + rows.size())),
                   1e-9, std::string("Java ") + kNetworks[k].name + " " + formatLetter(format));
      at += rows.size();
    }
}

// mcs and one mono run: each snippet pasted into a class with a stub MessageBox.
TEST_F(NetworkEngines, CSharpSnippetRunsInAHarnessClass) {
  KOR_NEED_ENGINE(have("mcs") && have("mono"), "Mono (mcs, mono)");
  // The using lines must come before any class in a C# file, so they start the text and the
  // snippets and the driver are appended. The empty MessageBox lets a snippet that shows its
  // result compile without Windows Forms, and keeps the run free of windows.
  QString program = "using System;\nusing System.Reflection;\nusing System.Globalization;\n"
                    "class MessageBox { public static void Show(string s) {} }\n";
  // The driver reads all rows into a list before it scores any. The index at is declared once,
  // outside the blocks added below, and moves on through the list from one block to the next.
  QString driver = "class Harness {\n  static void Main() {\n    var rows = new System.Collections.Generic.List<double[]>();\n"
                   "    string line;\n    while ((line = Console.ReadLine()) != null) {\n"
                   "      if (line.Trim().Length == 0) continue;\n"
                   "      var cells = line.Trim().Split(' ');\n      var v = new double[cells.Length];\n"
                   "      for (int i = 0; i < cells.Length; ++i) v[i] = double.Parse(cells[i], CultureInfo.InvariantCulture);\n"
                   "      rows.Add(v);\n    }\n    int at = 0;\n";
  std::vector<ConverterNetwork> networks;
  std::vector<std::vector<std::vector<double>>> allRows;
  QByteArray input;
  for (const Case& c : kNetworks) {
    networks.push_back(c.network());
    const ConverterNetwork& n = networks.back();
    allRows.push_back(rowsFor(c, n, 200));
    for (int format : kFormats) {
      const GeneratedNetworkCode code = NetworkCodeGenerator(n, optionsFor(n, kCodeCSharp, format)).generate();
      const QString cls = QStringLiteral("Form_") + c.name + formatLetter(format);
      // The box text is pasted between the braces of a class, so it must consist of members only.
      // A class per network and format keeps the equal variable names of the snippets apart.
      program += "class " + cls + " {\n" + code.boxText + "\n}\n";
      QStringList names;
      for (const QString& name : variablesOf(n, optionsFor(n, kCodeCSharp, format))) names << "\"" + name + "\"";
      // Each block has its own braces so that names can be declared again in the next. A new
      // object per row makes sure that no value of the row before is left over. Members without an
      // access word are private in C#, hence the NonPublic and Instance flags. The "R" format
      // writes a double so that it reads back the same.
      driver += "    { var names = new string[] {" + names.join(',') + "};\n" +
                "      for (int r = 0; r < " + QString::number(allRows.back().size()) + "; ++r, ++at) {\n" +
                "        var f = new " + cls + "();\n" +
                "        var flags = BindingFlags.NonPublic | BindingFlags.Instance;\n" +
                "        for (int i = 0; i < names.Length; ++i) typeof(" + cls +
                ").GetField(names[i], flags).SetValue(f, rows[at][i]);\n" + "        typeof(" + cls +
                ").GetMethod(\"calcNet\", flags).Invoke(f, null);\n" + "        Console.WriteLine(((double)typeof(" + cls +
                ").GetField(\"Korvalen_" + n.OutputName + "\", flags).GetValue(f)).ToString(\"R\", CultureInfo.InvariantCulture));\n" +
                "      } }\n";
      // The same rows are added once for each format, since each block of the driver uses up its
      // own share of the list.
      input += rowsText(allRows.back());
    }
  }
  driver += "  }\n}\n";
  writeFile(path("net.cs"), program + driver);
  const ProgramRun build = runProgram("mcs", {"-nowarn:169,414,649,219", "-out:" + path("net.exe"), path("net.cs")});
  ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
  const ProgramRun run = runProgram("mono", {path("net.exe")}, input);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<double> got = numbersOf(run.out);
  // Walks the scores as in the Java test: the blocks follow one another in the order of the
  // networks and, within each, of the formats.
  size_t at = 0;
  for (size_t k = 0; k < networks.size(); ++k)
    for (int format : kFormats) {
      const auto& rows = allRows[k];
      ASSERT_LE(at + rows.size(), got.size());
      expectScores(networks[k], rows, std::vector<double>(got.begin() + long(at), got.begin() + long(at + rows.size())),
                   1e-9, std::string("C# ") + kNetworks[k].name + " " + formatLetter(format));
      at += rows.size();
    }
}

// php-cli: the "= 10;" inputs read from the row, the program's two top-level calls run
// once per row, and the output printed in full by an appended file.
TEST_F(NetworkEngines, PhpRunsEveryFormat) {
  KOR_NEED_ENGINE(have("php"), "php");
  for (const Case& c : kNetworks) {
    const ConverterNetwork n = c.network();
    const auto rows = rowsFor(c, n, 200);
    for (int format : kFormats) {
      const std::string what = std::string("PHP ") + c.name + " " + formatLetter(format);
      // The text is not const, because it is changed below into a form that can be run once per
      // row; the formula itself stays as generated.
      QString text = NetworkCodeGenerator(n, optionsFor(n, kCodePhp, format)).generate().boxText;
      const QStringList names = variablesOf(n, optionsFor(n, kCodePhp, format));
      // The pattern begins with "$" and ends with " = 10;", so it matches a whole assignment and
      // never the tail of a longer name: "$Rate = 10;" is not found inside "$BaseRate = 10;". The
      // row array counts from 0 while the inputs count from 1.
      for (int i = 1; i <= n.InputCount; ++i)
        text.replace("$" + names[i - 1] + " = 10;", "$" + names[i - 1] + " = $GLOBALS['kor_row'][" + QString::number(i - 1) + "];");
      // The top-level run becomes a function the appended file calls for each row.
      const QString calls = QStringLiteral("initData();\r\ncalcNet();");
      // A replace that finds nothing does so silently. Without this check a change in the
      // program's tail would leave kor_run undefined and give a confusing error from PHP instead.
      ASSERT_TRUE(text.contains(calls)) << what;
      // The two calls move into kor_run, and whatever stands between them and the first function
      // falls into an if (false) block, so it does not run. The next replacement closes that block
      // just before initData, which keeps the functions at the top level, where PHP defines them
      // before the script starts.
      text.replace(calls, QStringLiteral("function kor_run() {\r\ninitData();\r\ncalcNet();\r\n}\r\nif (false) {"));
      text.replace(QStringLiteral("function initData()"), QStringLiteral("}\r\nfunction initData()"));
      writeFile(path("net.php"), text);
      // The appended file runs after net.php in the same process and global scope. For each line
      // of input it fills kor_row, calls kor_run, whose initData copies the row into the inputs,
      // and prints the global that holds the score.
      writeFile(path("append.php"), "<?php\nwhile (($line = fgets(STDIN)) !== false) {\n"
                                    "  $line = trim($line); if ($line === '') continue;\n"
                                    "  $GLOBALS['kor_row'] = array_map('floatval', explode(' ', $line));\n"
                                    "  kor_run();\n  echo sprintf('%.17g', $GLOBALS['Korvalen_" +
                                        n.OutputName + "']), \"\\n\";\n}\n");
      // -n leaves out php.ini, so local settings cannot change the run. The appended file is
      // passed as a setting and net.php needs no include line.
      const ProgramRun run = runProgram("php", {"-n", "-d", "auto_append_file=" + path("append.php"), path("net.php")},
                                 rowsText(rows));
      ASSERT_EQ(run.status, 0) << what << run.out.toStdString() << run.err.toStdString();
      expectScores(n, rows, numbersOf(run.out), 1e-9, what);
    }
  }
}

// PSPP: the whole box text of every format, as the window saves it, run on rows read from a
// text file; each format computes its own output variable, all in one PSPP run per network.
TEST_F(NetworkEngines, SpssRunsEveryFormatInPspp) {
  KOR_NEED_ENGINE(korHaveProgram("pspp"), "pspp");
  for (const ConverterNetwork& n : {housingNetwork(), wideNetwork(), awkwardNetwork(), saturatedNetwork()}) {
    const auto rows = rowsInRange(n, 60);
    QString data, variables;
    // The data file holds the variables as the syntax names them.
    const QStringList header = variablesOf(n, optionsFor(n, kCodeSpss, kFormatA));
    // The width of 40 leaves room for a sign, 17 digits, a point and an exponent. With 0 implied
    // decimals an integer is taken as it is, and a value with a point of its own keeps it.
    for (const QString& name : header) variables += " " + name + " F40.0";
    // The first line names the columns and is skipped by FIRSTCASE=2; the names PSPP uses come
    // from the VARIABLES list.
    data = header.join(',') + "\n";
    for (const auto& row : rows) {
      QStringList cells;
      for (double v : row) cells << QString::number(v, 'g', 17);
      data += cells.join(',') + "\n";
    }
    writeFile(path("rows.csv"), data);
    QString syntax = "GET DATA /TYPE=TXT /FILE=" + spssQuotedPath(path("rows.csv")) +
                     " /DELIMITERS=\",\" /FIRSTCASE=2 /ARRANGEMENT=DELIMITED\r\n /VARIABLES=" + variables + ".\r\n";
    for (int format : kFormats) {
      NetworkCodeOptions o = optionsFor(n, kCodeSpss, format);
      // Replaces the name set by optionsFor, which would be the same for all four formats. With
      // Korvalen_A to Korvalen_D each format leaves its own column in the one saved file.
      o.outputName = QStringLiteral("Korvalen_") + formatLetter(format);
      syntax += NetworkCodeGenerator(n, o).generate().boxText + "\r\n";
    }
    // SPSS syntax puts off computations until a command passes over the data; SAVE is such a
    // command, so it carries out the formulas and writes their results in one go.
    syntax += "SAVE OUTFILE=" + spssQuotedPath(path("scored.sav")) + ".\r\n";
    writeFile(path("score.sps"), syntax);
    // The file has the same name for each network. If a run wrote nothing, the scores of the
    // network before would otherwise be read.
    QFile::remove(path("scored.sav"));
    QString errors;
    ASSERT_TRUE(runPspp(path("score.sps"), &errors)) << n.OutputName.toStdString() << ": " << errors.toStdString();
    QStringList names;
    std::vector<std::vector<double>> columns;
    ASSERT_TRUE(readSpssNumbers(path("scored.sav"), &names, &columns, &errors)) << errors.toStdString();
    for (int format : kFormats) {
      const std::string what = "SPSS " + n.OutputName.toStdString() + " " + formatLetter(format);
      // The saved file holds the inputs as well as the scores, so the column is found by its name.
      // A format whose variable is absent gives -1 and stops the test at the next line.
      const qsizetype at = names.indexOf(QStringLiteral("Korvalen_") + formatLetter(format));
      ASSERT_GE(at, 0) << what;
      expectScores(n, rows, columns[size_t(at)], 1e-9, what);
    }
  }
}

// ---------------------------------------------------------------------------------------
// SQL

namespace {
// Three lists side by side, one entry per record. null is needed beside value because a missing
// score reads as 0 in number form, which could also be a real score.
struct SqlScores {
  std::vector<double> key, value;
  std::vector<bool> null;
};

// The demo table in SQLite, every column as it reads (numbers as REAL).
void loadCredit(sqlite3* db, const std::vector<QStringList>& table) {
  // The columns get no type, so SQLite applies no conversion and keeps each value as it is bound:
  // number, text or NULL.
  QStringList columns;
  for (const QString& name : table.front()) columns << "\"" + name + "\"";
  sqlite3_exec(db, ("CREATE TABLE credit (" + columns.join(',') + ")").toUtf8().constData(), nullptr, nullptr, nullptr);
  // One transaction around all the inserts spares SQLite a commit for each of the ten thousand
  // rows.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  QStringList marks;
  for (qsizetype k = 0; k < columns.size(); ++k) marks << "?";
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, ("INSERT INTO credit VALUES (" + marks.join(',') + ")").toUtf8().constData(), -1, &insert,
                     nullptr);
  // Row 0 holds the column names.
  for (size_t r = 1; r < table.size(); ++r) {
    for (int k = 0; k < int(columns.size()); ++k) {
      // A cell that reads as a number is bound as one, an empty cell as NULL, and the rest as
      // text. Parameters count from 1, columns from 0. The text comes from a temporary that is
      // gone after the call, so SQLITE_TRANSIENT makes SQLite take its own copy.
      bool ok = false;
      const double v = table[r].value(k).toDouble(&ok);
      if (ok)
        sqlite3_bind_double(insert, k + 1, v);
      else if (table[r].value(k).isEmpty())
        sqlite3_bind_null(insert, k + 1);
      else
        sqlite3_bind_text(insert, k + 1, table[r].value(k).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(insert);
    // A statement that has been stepped takes no new bindings until it is reset. Reset keeps the
    // old ones, which does no harm because the loop binds each column again.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Expects the key in the first column and the score in the second, which is what sqlOptions asks
// of the query. When the text does not compile, the reason goes to error and the result is empty.
// On success error is not touched, so callers pass a new, empty string each time.
SqlScores runSqlite(sqlite3* db, const QString& query, QString* error) {
  SqlScores s;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return s;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    s.key.push_back(sqlite3_column_double(st, 0));
    s.value.push_back(sqlite3_column_double(st, 1));
    s.null.push_back(sqlite3_column_type(st, 1) == SQLITE_NULL);
  }
  sqlite3_finalize(st);
  return s;
}

// Cuts after the first CR LF: "USE DatabaseName", CR LF, "SELECT ..." becomes "SELECT ...". A
// query without that line comes back unchanged. SQLite and PostgreSQL have no USE statement and
// would refuse the text.
QString withoutUseLine(QString query) {
  if (query.startsWith(QStringLiteral("USE "))) query = query.mid(query.indexOf(QStringLiteral("\r\n")) + 2);
  return query;
}

// Compares by position: record r of the result must belong to table row r + 1, the header being
// row 0. The key check in the loop makes a result in another order fail as such and not as a wrong
// score. The table's first column must be the key.
void expectTableScores(const ConverterNetwork& n, const std::vector<QStringList>& table, const SqlScores& s,
                       const std::string& what) {
  ASSERT_EQ(s.value.size(), table.size() - 1) << what;
  // The limit counts the header too and is thus one above the number of data rows, so it cuts none
  // off.
  const auto rows = inputRows(n, table, table.size());
  std::vector<int> columns;
  for (int i = 1; i <= n.InputCount; ++i) columns.push_back(int(table.front().indexOf(n.InputNames(i))));
  const double range = n.OutputMax - n.OutputMin;
  int missing = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(s.key[r], table[r + 1][0].toDouble()) << what;
    // The query has no handling of missing values: a row with one scores NULL.
    bool complete = true;
    // Only the network's inputs decide. An empty cell in another column has no part in the
    // formula, so that row must still be scored.
    for (int c : columns) complete = complete && !table[r + 1][c].isEmpty();
    if (!complete) {
      ++missing;
      EXPECT_TRUE(s.null[r]) << what << " row " << r;
      continue;
    }
    ASSERT_FALSE(s.null[r]) << what << " row " << r;
    ASSERT_NEAR(s.value[r], expected(n, rows[r]), 1e-9 * range) << what << " row " << r;
  }
  // Guards the test itself: on a table without gaps the NULL branch above would never run, and its
  // check would pass without having tested anything.
  EXPECT_GT(missing, 0) << "the demo table has rows with missing inputs";
}

NetworkCodeOptions sqlOptions(const ConverterNetwork& n, int dialect, int brackets) {
  NetworkCodeOptions o = optionsFor(n, kCodeSql, kFormatA);
  o.sqlDialect = dialect;
  o.bracketValue = brackets;
  o.tableName = QStringLiteral("credit");
  // Leaves the key and the score as the query's columns, the shape that runSqlite and the readers
  // of the client output depend on.
  o.keepPrimaryKeyOnly = true;
  // The blanks around the name stand for what a user may type, since the option takes the key
  // untrimmed. The query must still find the column.
  o.key = QStringLiteral(" ApplicantID ");
  return o;
}
}  // namespace

// SQLite runs the Access text and the SQL Server text (its "USE" line taken off) over every
// row of the credit table.
TEST_F(NetworkEngines, SqliteScoresTheWholeTable) {
  const ConverterNetwork n = creditNetwork();
  const auto table = readTable(demoFile(QStringLiteral("credit.csv")));
  // The header and ten thousand records; a shortened demo file would weaken the test unnoticed.
  ASSERT_EQ(table.size(), 10001u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  loadCredit(db, table);
  for (int dialect : {kSqlAccess, kSqlServer}) {
    for (int brackets : {1, 0}) {
      // Leaves three forms: Access with brackets, and SQL Server with and without them.
      if (dialect == kSqlAccess && brackets == 0) continue;
      const std::string what = "SQLite dialect " + std::to_string(dialect) + " brackets " + std::to_string(brackets);
      const QString query = NetworkCodeGenerator(n, sqlOptions(n, dialect, brackets)).generate().modelCode;
      ASSERT_TRUE(query.endsWith(QStringLiteral(")B"))) << what;
      QString error;
      const SqlScores s = runSqlite(db, withoutUseLine(query), &error);
      ASSERT_TRUE(error.isEmpty()) << what << ": " << error.toStdString() << "\n" << query.toStdString();
      expectTableScores(n, table, s, what);
      // SQLite accepts much that Access and SQL Server do not, so a correct score says nothing
      // about their syntax. The text is therefore checked against the dialect's own rules as well.
      const ado::SqlDialect rules = dialect == kSqlAccess ? ado::SqlDialect::Access : ado::SqlDialect::SqlServer;
      EXPECT_EQ(sqlDialectProblems(query, rules).join('\n'), QString()) << what << "\n" << query.toStdString();
    }
  }
  sqlite3_close(db);
}

// A table named after its file stands as one name in every dialect's text: SQLite (which
// reads brackets and grave accents too) finds the table and scores it; the SQL Server and
// Access texts keep their dialect's rules.
TEST_F(NetworkEngines, AFileNamedTableIsOneNameInEveryDialect) {
  const ConverterNetwork n = creditNetwork();
  const auto table = readTable(demoFile(QStringLiteral("credit.csv")));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  loadCredit(db, table);
  // Without quotes the dot would make pima01 a schema and csv the table. The data stays the same,
  // so the scores can be checked against the same rows.
  ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE credit RENAME TO \"pima01.csv\"", nullptr, nullptr, nullptr), SQLITE_OK);
  struct Form {
    int dialect, brackets;
    const char* from;
  };
  // The expected text shows that the quoting option makes no difference to a name with a file
  // ending: with brackets set to 0 the table is still quoted, as a bare pima01.csv would be read
  // as schema and table.
  for (const Form& f : {Form{kSqlAccess, 1, "FROM\r\n\t[pima01.csv]\r\n"}, {kSqlServer, 1, "FROM\r\n\t[pima01.csv]\r\n"},
                        {kSqlServer, 0, "FROM\r\n\t[pima01.csv]\r\n"}, {kSqlMySql, 1, "FROM\r\n\t`pima01.csv`\r\n"},
                        {kSqlMySql, 0, "FROM\r\n\t`pima01.csv`\r\n"}}) {
    const std::string what = "dialect " + std::to_string(f.dialect) + " brackets " + std::to_string(f.brackets);
    NetworkCodeOptions o = sqlOptions(n, f.dialect, f.brackets);
    o.tableName = QStringLiteral("pima01.csv");
    const QString query = NetworkCodeGenerator(n, o).generate().modelCode;
    EXPECT_TRUE(query.contains(QString::fromUtf8(f.from))) << what << "\n" << query.toStdString();
    QString error;
    const SqlScores s = runSqlite(db, withoutUseLine(query), &error);
    ASSERT_TRUE(error.isEmpty()) << what << ": " << error.toStdString() << "\n" << query.toStdString();
    expectTableScores(n, table, s, what);
    if (f.dialect == kSqlMySql) continue;
    const ado::SqlDialect rules = f.dialect == kSqlAccess ? ado::SqlDialect::Access : ado::SqlDialect::SqlServer;
    EXPECT_EQ(sqlDialectProblems(query, rules).join('\n'), QString()) << what;
  }
  // A schema's table keeps its dot as the schema's.
  NetworkCodeOptions o = sqlOptions(n, kSqlServer, 1);
  // The counterpart to the file name: dbo.credit also has a dot but must stay bare, for in
  // brackets it would be a single name. Only the text is checked, since SQLite has no schema dbo.
  o.tableName = QStringLiteral("dbo.credit");
  EXPECT_TRUE(NetworkCodeGenerator(n, o).generate().modelCode.contains(QStringLiteral("FROM\r\n\tdbo.credit\r\n")));
  sqlite3_close(db);
}

// PostgreSQL (when the test services run): the SQL Server text without brackets, its INTO
// making the table.
TEST_F(NetworkEngines, PostgresqlMakesTheScoredTable) {
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  KOR_NEED_ENGINE(!host.isEmpty() && have("psql"), "a PostgreSQL server (KOR_PG_HOST) and psql");
  const ConverterNetwork n = creditNetwork();
  const auto table = readTable(demoFile(QStringLiteral("credit.csv")));
  // Brackets are turned off because PostgreSQL does not read [name] as a quoted name.
  NetworkCodeOptions o = sqlOptions(n, kSqlServer, 0);
  o.newTableName = QStringLiteral("credit_scored");
  const QString query = NetworkCodeGenerator(n, o).generate().modelCode;
  ASSERT_TRUE(query.contains(QStringLiteral("INTO \r\n\tcredit_scored")));
  QStringList columns;
  // The names stand without quotes here and in the query, so PostgreSQL folds both to lower case
  // and they still meet. Three columns hold words and are made as text; a number type would make
  // the import fail.
  for (const QString& name : table.front())
    columns << name + (name == QLatin1String("Residence") || name == QLatin1String("Employment") ||
                               name == QLatin1String("Region")
                           ? " text"
                           : " double precision");
  // Without ON_ERROR_STOP psql goes on after a failed statement and can still end with 0. The
  // tables outlive the test, so both are dropped first; INTO fails on a table that exists. In CSV
  // form an empty cell is read as NULL. A table has no order of its own, so the export sorts by
  // the key, as expectTableScores compares by position.
  const QString script = "\\set ON_ERROR_STOP on\nDROP TABLE IF EXISTS credit_scored;\nDROP TABLE IF EXISTS credit;\n"
                         "CREATE TABLE credit (" + columns.join(", ") + ");\n" +
                         "\\copy credit FROM '" + demoFile(QStringLiteral("credit.csv")) +
                         "' WITH (FORMAT csv, HEADER true)\n" + withoutUseLine(query) + ";\n" +
                         "\\copy (SELECT ApplicantID, Korvalen_Bad FROM credit_scored ORDER BY ApplicantID) TO '" +
                         path("scores.csv") + "' WITH (FORMAT csv)\n";
  writeFile(path("pg.sql"), script);
  // -X leaves out the user's psql startup file, whose settings could change the output.
  const ProgramRun run = runProgram("psql", {"-X", "-q", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"), "-U",
                                      qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE"),
                                      "-f", path("pg.sql")});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  SqlScores s;
  QFile f(path("scores.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> cells = line.trimmed().split(',');
    // Passes over the empty piece after the last line end.
    if (cells.size() != 2) continue;
    s.key.push_back(cells[0].toDouble());
    s.value.push_back(cells[1].toDouble());
    s.null.push_back(cells[1].isEmpty());
  }
  expectTableScores(n, table, s, "PostgreSQL");
}

// MariaDB (when the test services run it): the MySQL text as written, its USE line naming
// the test database, names between grave accents.
TEST_F(NetworkEngines, MariadbRunsTheMysqlText) {
  const QString host = qEnvironmentVariable("KOR_MYSQL_HOST");
  KOR_NEED_ENGINE(!host.isEmpty() && have("mariadb"), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  const ConverterNetwork n = creditNetwork();
  const auto table = readTable(demoFile(QStringLiteral("credit.csv")));
  // A table named after its file is one name to MariaDB as well.
  for (const QString& tableName : {QStringLiteral("credit"), QStringLiteral("pima01.csv")}) {
    SCOPED_TRACE(tableName.toStdString());
    NetworkCodeOptions o = sqlOptions(n, kSqlMySql, 1);
    o.databaseName = qEnvironmentVariable("KOR_MYSQL_DATABASE");
    o.tableName = tableName;
    const QString query = NetworkCodeGenerator(n, o).generate().modelCode;
    ASSERT_TRUE(query.startsWith("USE " + o.databaseName + "\r\n"));
    ASSERT_TRUE(query.contains(QStringLiteral("`ApplicantID`")));
    // The table is created under the quoted form of its name, because pima01.csv without grave
    // accents would mean a table in a database called pima01.
    const QString created = ado::SqlQuoter::backQuotes().name(tableName);
    QStringList columns;
    for (const QString& name : table.front())
      columns << "`" + name + "` " +
                     (name == QLatin1String("Residence") || name == QLatin1String("Employment") ||
                              name == QLatin1String("Region")
                          ? "varchar(40)"
                          : "double");
    QString script = "USE " + o.databaseName + ";\nDROP TABLE IF EXISTS " + created + ";\nCREATE TABLE " + created + " (" +
                     columns.join(", ") + ");\n";
    // Five hundred rows per statement keep each INSERT well below the server's limit on the size
    // of one statement. The 10000 records, from index 1 on, make 20 statements.
    for (size_t r = 1; r < table.size(); r += 500) {
      QStringList values;
      for (size_t k = r; k < std::min(table.size(), r + 500); ++k) {
        QStringList cells;
        for (const QString& cell : table[k]) {
          bool ok = false;
          // Only ok is wanted: a number goes into the script as it is written in the file, so no
          // digit is lost by converting it, while words are put in quotes.
          cell.toDouble(&ok);
          cells << (cell.isEmpty() ? QStringLiteral("NULL") : ok ? cell : "'" + cell + "'");
        }
        values << "(" + cells.join(',') + ")";
      }
      script += "INSERT INTO " + created + " VALUES " + values.join(",\n") + ";\n";
    }
    // The query opens with its own USE line, which has no semicolon. The client handles USE as a
    // command of a single line and then reads the rest as the statement.
    script += query + ";\n";
    // --no-defaults must be the first option. -B writes the cells parted by tabs and -N leaves out
    // the column names, so each line of output is one record.
    const ProgramRun run = runProgram("mariadb", {"--no-defaults", "-B", "-N", "-h", host, "-P",
                                                 qEnvironmentVariable("KOR_MYSQL_PORT"), "-u",
                                                 qEnvironmentVariable("KOR_MYSQL_USER")},
                                      script.toUtf8());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    SqlScores s;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QStringList cells = line.split(QLatin1Char('\t'));
      ASSERT_EQ(cells.size(), 2) << line.toStdString();
      s.key.push_back(cells[0].toDouble());
      s.value.push_back(cells[1].toDouble());
      s.null.push_back(cells[1] == QLatin1String("NULL"));
    }
    expectTableScores(n, table, s, "MariaDB");
  }
}

// ---------------------------------------------------------------------------------------
// Names that hold quotes, brackets, grave accents, semicolons, "--", "- -" and double
// blanks, beside decoy columns that a rewritten name would read instead ("r + s" for
// "r - -s", "p q" for "p  q"). Every dialect and quoting choice, run by SQLite, PostgreSQL
// and MariaDB, must score each record as the converter's own evaluation does.

namespace {

// The order matters: hostileTable finds "r - -s" and "p  q" by their places, seventh and eighth,
// to set the decoys beside them. The table, the network and the query checks all take the names
// from this one list.
const QStringList& hostileInputs() {
  static const QStringList names = {"it's", "say \"hi\"", "a]b [c", "back`tick", "x; DROP TABLE t", "p--q", "r - -s", "p  q"};
  return names;
}
const QString kHostileKey = QStringLiteral("row'id");

// Negative minimums and weights, so that the query has "- -" and "+ -" to tidy.
ConverterNetwork hostileNetwork() {
  // The minimums run from -3 to -10 and the maximums from 5 to 19, so subtracting a minimum from a
  // column puts two minus signs together.
  NetworkShape s;
  s.names = hostileInputs();
  for (int i = 0; i < int(s.names.size()); ++i) {
    s.min.push_back(-3.0 - i);
    s.max.push_back(5.0 + 2 * i);
  }
  s.kinds = {"NonLinear", "Linear", "NonLinear"};
  // Nine rows of weights for eight inputs, like the other networks here. The sines and cosines
  // give each input its own weights of either sign, so exchanged columns would show in the score.
  for (int i = 0; i <= int(s.names.size()); ++i)
    s.wih.push_back({std::sin(1.3 * i + 0.2) * 0.9, -0.35 + 0.1 * i, std::cos(0.7 * i + 1.1) * 1.2});
  s.who = {0.8, -0.45, 0.6, -0.2};
  s.outMax = 40;
  s.outMin = -10;
  // The output's name has the two minus signs as well, so the alias after AS is put to the same
  // test as the inputs.
  s.output = QStringLiteral("Out - -put");
  return makeNetwork(s);
}

// Eleven columns: the key at 0, the inputs at 1 to 8 and the decoys at 9 and 10. With the key in
// front, an input's number is also its place in the row.
struct HostileTable {
  QStringList columns;                    // key, inputs, decoys
  std::vector<std::vector<double>> rows;  // in column order
};

HostileTable hostileTable(const ConverterNetwork& n) {
  HostileTable t;
  t.columns << kHostileKey << hostileInputs() << QStringLiteral("r + s") << QStringLiteral("p q");
  const int inputs = int(hostileInputs().size());
  for (int r = 0; r < 300; ++r) {
    std::vector<double> row{double(r + 1)};
    for (int i = 1; i <= inputs; ++i) {
      const double lo = n.InputMin(i), hi = n.InputMax(i);
      // The sine lies between -1 and 1, so the factor runs from 0 to 1 and the value stays within
      // the input's range: lo at -1, hi at 1. The step of 1.7 per input keeps the columns of a row
      // from moving together.
      row.push_back(lo + (hi - lo) * (0.5 + 0.5 * std::sin(0.61 * r + 1.7 * i)));
    }
    // The decoys must differ from their neighbours, or reading the wrong column would go unseen.
    // The first is 50 higher, while "r - -s" only spans -9 to 17. The second, 3v - 7, equals v at
    // 3.5 alone.
    row.push_back(row[7] + 50);     // beside "r - -s"
    row.push_back(row[8] * 3 - 7);  // beside "p  q"
    t.rows.push_back(row);
  }
  return t;
}

// Makes two statements, the table and one INSERT with all rows. The quotes are the caller's,
// because each engine has its own; quotedSqlName doubles a closing quote inside a name, so "say
// "hi"" remains one name.
QString hostileTableSql(const HostileTable& t, const QString& open, const QString& close, const QString& type) {
  QStringList columns;
  for (const QString& c : t.columns) columns << ado::quotedSqlName(c, open, close) + " " + type;
  QString s = "CREATE TABLE quoted (" + columns.join(", ") + ");\nINSERT INTO quoted VALUES ";
  QStringList values;
  for (const auto& row : t.rows) {
    QStringList cells;
    for (double v : row) cells << QString::number(v, 'g', 17);
    values << "(" + cells.join(',') + ")";
  }
  return s + values.join(",\n") + ";\n";
}

// key -> score, from "key<separator>score" lines.
std::map<double, double> clientScores(const QString& out, QChar separator) {
  // Keyed, so the order in which the engine returns the records does not matter. Lines that do not
  // split into exactly two cells, such as client messages, are passed over.
  std::map<double, double> scores;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList cells = line.trimmed().split(separator);
    if (cells.size() == 2) scores[cells[0].toDouble()] = cells[1].toDouble();
  }
  return scores;
}

void expectHostileScores(const ConverterNetwork& n, const HostileTable& t, const std::map<double, double>& got,
                         const std::string& what) {
  // A key that appeared twice would have merged into one entry, so this count finds repeated
  // records as well as lost ones.
  ASSERT_EQ(got.size(), t.rows.size()) << what;
  const double range = n.OutputMax - n.OutputMin;
  double largest = 0;
  for (const auto& row : t.rows) {
    const auto at = got.find(row[0]);
    ASSERT_NE(at, got.end()) << what << " key " << row[0];
    // Skips the key and takes the inputs alone; the decoys at the end of the row must not reach
    // the evaluation.
    const double want = expected(n, std::vector<double>(row.begin() + 1, row.begin() + 1 + n.InputCount));
    largest = std::max(largest, std::fabs(at->second - want));
  }
  // One check for the whole table, on the largest difference. The output runs from -10 to 40, so
  // it must stay below 5e-8.
  EXPECT_LT(largest, 1e-9 * range) << what;
}

// Starts from sqlOptions, so the query again gives the key and the score only, now from the table
// named quoted and under the key with an apostrophe.
NetworkCodeOptions hostileOptions(const ConverterNetwork& n, int dialect, int brackets) {
  NetworkCodeOptions o = sqlOptions(n, dialect, brackets);
  o.tableName = QStringLiteral("quoted");
  o.key = kHostileKey;
  return o;
}

struct HostileForm {
  int dialect, brackets;
};
// Access appears only with brackets, as in the test on the credit table.
const HostileForm kHostileForms[] = {{kSqlAccess, 1}, {kSqlServer, 1}, {kSqlServer, 0}, {kSqlMySql, 1}, {kSqlMySql, 0}};
std::string formName(const HostileForm& f) {
  return "dialect " + std::to_string(f.dialect) + " brackets " + std::to_string(f.brackets);
}

}  // namespace

// The query keeps every name as the data has it: each is written once, quoted, and never
// the decoy's spelling.
TEST_F(NetworkEngines, QuotedNamesReachTheQueryAsTheDataHasThem) {
  const ConverterNetwork n = hostileNetwork();
  for (const HostileForm& f : kHostileForms) {
    const QString query = NetworkCodeGenerator(n, hostileOptions(n, f.dialect, f.brackets)).generate().modelCode;
    // MySQL has grave accents in both cases. Otherwise the option chooses between brackets and the
    // standard double quotes. Even with the option off these names are quoted, because none of
    // them is a plain identifier.
    const QString open = f.brackets ? (f.dialect == kSqlMySql ? "`" : "[") : (f.dialect == kSqlMySql ? "`" : "\"");
    const QString close = f.brackets ? (f.dialect == kSqlMySql ? "`" : "]") : (f.dialect == kSqlMySql ? "`" : "\"");
    for (const QString& name : hostileInputs())
      EXPECT_TRUE(query.contains(ado::quotedSqlName(name, open, close))) << formName(f) << " " << name.toStdString() << "\n"
                                                                    << query.toStdString();
    EXPECT_TRUE(query.contains(" AS " + ado::quotedSqlName("Korvalen_Out - -put", open, close))) << formName(f);
    // The tidying of signs would turn "r - -s" into "r + s" if it reached inside the quotes. That
    // is the decoy's name, so the query would still run and score the wrong column.
    EXPECT_FALSE(query.contains(QStringLiteral("r + s"))) << formName(f);
    // In the same way, joining double blanks inside a name would give the other decoy.
    EXPECT_FALSE(query.contains(QStringLiteral("p q"))) << formName(f);
    // The signs outside the names were still tidied.
    EXPECT_FALSE(QString(query).remove(ado::quotedSqlName("r - -s", open, close)).remove(ado::quotedSqlName("Korvalen_Out - -put", open, close)).contains("- -"))
        << formName(f);
  }
}

TEST_F(NetworkEngines, QuotedNamesScoreInSqlite) {
  const ConverterNetwork n = hostileNetwork();
  const HostileTable t = hostileTable(n);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  char* message = nullptr;
  // The table is made with standard double quotes, which shows that the names in it are as given,
  // whatever quoting the query under test uses.
  ASSERT_EQ(sqlite3_exec(db, hostileTableSql(t, "\"", "\"", "REAL").toUtf8().constData(), nullptr, nullptr, &message),
            SQLITE_OK)
      << (message ? message : "");
  for (const HostileForm& f : kHostileForms) {
    const QString query = NetworkCodeGenerator(n, hostileOptions(n, f.dialect, f.brackets)).generate().modelCode;
    // SQLite has no "]]" inside [...]: the bracketed text goes through the data layer's
    // rewrite to "..." names, as the workbench's own store reads it.
    QString error;
    const SqlScores s = runSqlite(db, ado::sqliteDialect(withoutUseLine(query)), &error);
    ASSERT_TRUE(error.isEmpty()) << formName(f) << ": " << error.toStdString() << "\n" << query.toStdString();
    std::map<double, double> got;
    for (size_t r = 0; r < s.key.size(); ++r) got[s.key[r]] = s.value[r];
    expectHostileScores(n, t, got, "SQLite " + formName(f));
  }
  sqlite3_close(db);
}

// PostgreSQL reads the SQL Server text without brackets: the names then go in as standard
// "..." names.
TEST_F(NetworkEngines, QuotedNamesScoreInPostgresql) {
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  KOR_NEED_ENGINE(!host.isEmpty() && have("psql"), "a PostgreSQL server (KOR_PG_HOST) and psql");
  const ConverterNetwork n = hostileNetwork();
  const HostileTable t = hostileTable(n);
  const QString query = NetworkCodeGenerator(n, hostileOptions(n, kSqlServer, 0)).generate().modelCode;
  // The script goes in through standard input, and ON_ERROR_STOP makes a failed statement there
  // end psql with an error status too. No new table is named in the options, so the query returns
  // its records to the client.
  const QString script = "\\set ON_ERROR_STOP on\nDROP TABLE IF EXISTS quoted;\n" +
                         hostileTableSql(t, "\"", "\"", "double precision") + withoutUseLine(query) + ";\n";
  // -A and -t drop the column padding, headings and row count, and -F sets the separator, so a
  // record comes out as "1|12.5", the form clientScores splits.
  const ProgramRun run = runProgram("psql", {"-X", "-q", "-A", "-t", "-F", "|", "-h", host, "-p",
                                             qEnvironmentVariable("KOR_PG_PORT"), "-U", qEnvironmentVariable("KOR_PG_USER"),
                                             "-d", qEnvironmentVariable("KOR_PG_DATABASE")},
                                    script.toUtf8());
  ASSERT_EQ(run.status, 0) << run.err.toStdString() << "\n" << query.toStdString();
  expectHostileScores(n, t, clientScores(run.out, QLatin1Char('|')), "PostgreSQL");
}

// MariaDB runs the MySQL text as written, names between grave accents with or without the
// quoting option.
TEST_F(NetworkEngines, QuotedNamesScoreInMariadb) {
  const QString host = qEnvironmentVariable("KOR_MYSQL_HOST");
  KOR_NEED_ENGINE(!host.isEmpty() && have("mariadb"), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  const ConverterNetwork n = hostileNetwork();
  const HostileTable t = hostileTable(n);
  const QString database = qEnvironmentVariable("KOR_MYSQL_DATABASE");
  for (int brackets : {1, 0}) {
    NetworkCodeOptions o = hostileOptions(n, kSqlMySql, brackets);
    o.databaseName = database;
    const QString query = NetworkCodeGenerator(n, o).generate().modelCode;
    // The script selects the database itself before it creates the table; the query then repeats
    // the choice with its own USE line, which must name the same one.
    const QString script = "USE " + database + ";\nDROP TABLE IF EXISTS quoted;\n" + hostileTableSql(t, "`", "`", "double") +
                           query + ";\n";
    const ProgramRun run = runProgram("mariadb", {"--no-defaults", "-B", "-N", "-h", host, "-P",
                                                 qEnvironmentVariable("KOR_MYSQL_PORT"), "-u",
                                                 qEnvironmentVariable("KOR_MYSQL_USER")},
                                      script.toUtf8());
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << "\n" << query.toStdString();
    expectHostileScores(n, t, clientScores(run.out, QLatin1Char('\t')), "MariaDB brackets " + std::to_string(brackets));
  }
}
