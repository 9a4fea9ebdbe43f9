// The code kinds nothing here runs (SAS, VB6/VBA, VB.NET, SPSS, STATA): exact texts of a
// hand-worked two-input network, and their formulas read back out, turned into C
// statements and recomputed by gcc against ComputeNetworkOutput. Also the shapes every
// format has to survive and the SQL texts' edge cases.
#include "converter/generators/NetworkCode.h"
#include "converter/generators/testing/Networks.h"
#include "platform/testing/VbReadBack.h"
#include "converter/core/NetworkWeightsReader.h"
#include "training/weightsfile/WeightsFileParser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

using namespace gentest;

namespace {

// Fills only what differs between the tests and leaves the other fields at their defaults. The
// output name set here is Korvalen_Y; a test whose network has another output replaces it
// afterwards, as formula() does.
NetworkCodeOptions options(int kind, int format) {
  NetworkCodeOptions o;
  o.kind = kind;
  o.profile = syntaxProfileFor(kind);
  o.outputName = QStringLiteral("Korvalen_Y");
  o.equationFormat = format;
  return o;
}

// Gives the bare assignment text without the program around it. The output variable is built from
// the network's own output name, so code that reads a result back must look for "Korvalen_" +
// OutputName; the hand network's output is Y, which gives Korvalen_Y.
QString formula(const ConverterNetwork& n, int kind, int format) {
  NetworkCodeOptions o = options(kind, format);
  o.outputName = "Korvalen_" + n.OutputName;
  return NetworkCodeGenerator(n, o).NetworkExpression();
}
}  // namespace

// The texts can be checked by hand. For X1 = 4 and X2 = 2 the neuron's sum is 0.4 - 0.5 + 0.125 -
// 0.1 = -0.075, and 2 * tanh(-0.075) - 0.3 is about -0.4497. The last step maps -1..1 onto 10..30:
// (-0.4497 / 2 + 0.5) * 20 + 10 is about 15.50. Blanks and line ends count too, since whole
// strings are compared.
TEST(NetworkTexts, HandWorkedFormulas) {
  const ConverterNetwork n = handNetwork();
  const struct {
    int kind, format;
    const char* text;
  } cases[] = {
      {kCodeSas, kFormatA,
       "\r\nKorvalen_Y = ((((\r\n+2 * (\r\nTanh(\r\n((X1 * (0.1)) - 0.5)\r\n + ((X2 * (0.0625)))\r\n - 0.1\r\n))"
       "\r\n-0.3)/2.0) + 0.5) * 20) + 10;"},
      {kCodeVb6, kFormatB,
       "\r\nVar1 = 2 * ( _\r\nTanh( _\r\n((X1 * (0.1)) - 0.5) _\r\n + ((X2 * (0.0625))) _\r\n - 0.1 _\r\n))\r\n"
       "Var2 = -0.3\r\nKorvalen_Y = ((((Var1 + Var2)/2.0) + 0.5) * 20) + 10"},
      {kCodeStata, kFormatC,
       "\r\nGENERATE Var1 = ((X1 * (0.1)) - 0.5) ///\r\n + ((X2 * (0.0625))) ///\r\n - 0.1\r\nGENERATE Var2 = -0.3\r\n"
       "*** Execute\r\nGENERATE Var1 = 2 * (Exp(Var1) - Exp(-Var1)) / (Exp(Var1) + Exp(-Var1))\r\nGENERATE Var2 = Var2\r\n"
       "*** Execute\r\nGENERATE Korvalen_Y = ((((Var1 + Var2)/2.0) + 0.5) * 20) + 10\r\n*** Execute"},
      {kCodeSpss, kFormatD,
       "\r\nCOMPUTE Var1_1 = ((X1 * (0.1)) - 0.5) .\r\nCOMPUTE Var1_2 = ((X2 * (0.0625))) .\r\nCOMPUTE Var1_3 = -0.1 .\r\n"
       "Execute .\r\nCOMPUTE Var1 = Var1_1 + Var1_2 + Var1_3 .\r\nCOMPUTE Var2 =  - 0.3 .\r\nExecute .\r\n"
       "COMPUTE Var1 = 2 * (1 - 2 / (Exp(2 * MAX.2(-20, MIN.2(20, Var1))) + 1)) .\r\nCOMPUTE Var2 = Var2 .\r\n"
       "Execute .\r\nCOMPUTE Var = Var1 + Var2 .\r\nExecute .\r\nCOMPUTE Korvalen_Y = ((((Var)/2.0) + 0.5) * 20) + 10 .\r\n"
       "Execute ."},
  };
  for (const auto& c : cases) EXPECT_EQ(formula(n, c.kind, c.format).toStdString(), c.text) << c.kind;
  // Format D lists components, then neurons, then the total.
  NetworkCodeGenerator d(n, options(kCodeSpss, kFormatD));
  // Called for its effect on the generator: the variable list is read from the same object, after
  // the expression has been built.
  d.NetworkExpression();
  EXPECT_EQ(d.DeclaredVariables(), (QStringList{"Var1_1", "Var1_2", "Var1_3", "Var1", "Var2", "Var"}));
  NetworkCodeGenerator a(n, options(kCodeSas, kFormatA));
  a.NetworkExpression();
  // Format A needs no helper variables, yet the list holds one empty string rather than nothing.
  // Code that loops over it has to skip empty names, as ShapesInEveryFormat does.
  EXPECT_EQ(a.DeclaredVariables(), QStringList{QString()});
}

TEST(NetworkTexts, VbTanhFunction) {
  // The first argument appears both as the function's name and as the variable assigned in each
  // branch, because a VB function returns what is assigned to its name. Cutting off at 20 costs no
  // precision: 1 - tanh(20) is about 8.5e-18, less than a double can show next to 1.
  EXPECT_EQ(fVBTanH("Tanh", "Math.").toStdString(),
            "\r\nPrivate Function Tanh(xval As Double) As Double\r\n\r\n\t' this function calculates tanh of Xval\r\n"
            "\t' bounds put in because of the limits on exp in VB\r\n\tIf xval > 20 Then\r\n\t    Tanh = 1\r\n"
            "\tElseIf xval < -20 Then\r\n\t    Tanh = -1\r\n\tElse\r\n"
            "\t    Tanh = (Math.Exp(xval) - Math.Exp((-1) * xval)) / (Math.Exp(xval) + Math. Exp((-1) * xval))\r\n"
            "\tEnd If\r\n\r\nEnd Function\r\n\r\n\r\n");
  // The last prefix stands before a blank, so with none the denominator has two blanks.
  EXPECT_TRUE(fVBTanH("myTanh").contains("(Exp(xval) +  Exp((-1) * xval))"));
}

TEST(NetworkTexts, VbProgramAroundTheFormula) {
  const ConverterNetwork n = handNetwork();
  NetworkCodeOptions o = options(kCodeVbNet, kFormatA);
  // With description and header off, the text begins at the warning, which the startsWith check
  // below depends on.
  o.includeDescription = o.includeHeader = false;
  const QString text = NetworkCodeGenerator(n, o).generate().boxText;
  EXPECT_TRUE(text.startsWith("\r\n' WARNING - this code assumes"));
  EXPECT_TRUE(text.contains("\r\nDim X1 As Double \r\nDim X2 As Double \r\nDim Korvalen_Y As Double \r\n\r\n"
                            "\r\nPublic Sub NeuralPrediction()\r\n\r\n\tGetDataValues\r\n\tMsgBox(\"Y = \" & calcnet)\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\r\n\tX1 = InputBox(\"X1\")\r\n\tX2 = InputBox(\"X2\")\r\n\r\nEnd Sub\r\n"));
  // The text says calcnet at the call and Calcnet at the assignment. VB ignores case in names, so
  // both are the same function and the assignment sets its result.
  EXPECT_TRUE(text.contains("\r\nCalcnet = Korvalen_Y\r\n\r\nEnd Function\r\n\r\n\r\nPrivate Function Tanh("));
}

// VB.NET (no compiler on Debian): every statement of every format's program keeps the
// rule that a call used as a statement has its arguments in parentheses; VB6 reads the
// same text.
TEST(NetworkTexts, VbNetCallsKeepTheirParentheses) {
  // Parentheses count only when they enclose the whole argument list: "Foo (a) & b" breaks the
  // rule because they cover just the first operand. A call without arguments, an assignment, an If
  // line and a comment all pass.
  struct RuleCase {
    const char* statement;
    bool breaks;
  };
  // The checker itself first.
  for (const RuleCase& k : {RuleCase{"MsgBox \"Y = \" & calcnet", true}, {"MsgBox(\"Y = \" & calcnet)", false},
                            {"GetDataValues", false}, {"X1 = InputBox(\"X1\")", false}, {"If x > 20 Then", false},
                            {"' MsgBox a", false}, {"Foo (a) & b", true}, {"v(3) = 2", false}})
    EXPECT_EQ(vbreadback::callWithoutParentheses(k.statement), k.breaks) << k.statement;
  const ConverterNetwork networks[] = {handNetwork(), housingNetwork(), wideNetwork()};
  for (const ConverterNetwork& n : networks) {
    for (int kind : {kCodeVbNet, kCodeVb6}) {
      for (int format : {kFormatA, kFormatB, kFormatC, kFormatD}) {
        NetworkCodeOptions o = options(kind, format);
        // The optional parts are switched on so that their statements go through the checker too.
        o.includeLimits = o.includeTanh = true;
        const QString text = NetworkCodeGenerator(n, o).generate().boxText;
        // Counted because the loop would also pass if the reader found no statements at all; the
        // check for more than 10 after it rules that out.
        int statements = 0;
        for (const auto& s : vbreadback::statementsOf(text)) {
          ++statements;
          EXPECT_FALSE(vbreadback::callWithoutParentheses(s.text))
              << n.OutputName.toStdString() << " kind " << kind << " format " << format << ": " << s.text.toStdString();
        }
        EXPECT_GT(statements, 10);
      }
    }
  }
}

// VB6 and VBA read at most 24 continuations in one statement: the whole program of every
// format keeps to that for the demo network (28 in one statement as format A) and a wide
// one, and the statements read back and run give the converter's own output.
TEST(NetworkTexts, Vb6StatementsKeepToTheContinuationLimit) {
  const ConverterNetwork networks[] = {creditNetwork(), wideNetwork()};
  for (const ConverterNetwork& n : networks) {
    // Stops here if the network did not load, since the rows and expected values below are
    // computed from it.
    ASSERT_TRUE(n.NetworkLoaded);
    const auto rows = rowsInRange(n, 6);
    for (int format : {kFormatA, kFormatB, kFormatC, kFormatD}) {
      const std::string what = n.OutputName.toStdString() + " format " + std::to_string(format);
      NetworkCodeOptions o = options(kCodeVb6, format);
      o.outputName = "Korvalen_" + n.OutputName;
      NetworkCodeGenerator g(n, o);
      const GeneratedNetworkCode code = g.generate();
      int most = 0;
      // The limit is measured on the whole program, boxText, while the statements that are run
      // further down come from modelCode, the formula alone.
      for (const auto& s : vbreadback::statementsOf(code.boxText)) most = std::max(most, s.continuations);
      EXPECT_LE(most, 24) << what;
      // Format D gives each component a statement of its own, so it may need no continuation. The
      // other formats must show at least one for these networks, which proves that the reader does
      // count them.
      if (format != kFormatD) {
        EXPECT_GT(most, 0) << what;
      }
      // Every variable the formula assigns is declared.
      const auto statements = vbreadback::statementsOf(code.modelCode);
      for (const auto& s : statements) {
        if (s.text.trimmed().isEmpty()) continue;
        // The assigned variable is whatever stands left of the first equals sign. In the search
        // below the name is followed by " As Double ", so a declaration of Var1_1 cannot pass for
        // one of Var1.
        const QString name = s.text.section(QLatin1Char('='), 0, 0).trimmed();
        EXPECT_TRUE(code.boxText.contains("\r\nDim " + name + " As Double ")) << what << " " << name.toStdString();
      }
      for (const auto& row : rows) {
        // A new runner for each row, so that no variable keeps a value from the row before and
        // hides a missing assignment.
        vbreadback::Runner r;
        // InputNames counts from 1 and the row from 0, hence the i - 1.
        for (int i = 1; i <= n.InputCount; ++i) r.vars[n.InputNames(i)] = row[i - 1];
        ASSERT_NO_THROW(r.run(statements)) << what;
        EXPECT_NEAR(r.vars.value("Korvalen_" + n.OutputName), expected(n, row), 1e-9 * (n.OutputMax - n.OutputMin))
            << what;
      }
    }
  }
  // The demo network's format A needs more than one statement; VB.NET has no such limit and
  // keeps the one statement, as does VB6 for a network that fits.
  const ConverterNetwork credit = creditNetwork();
  int vb6 = 0, net = 0;
  // Blank entries are left out of the count, because the formula text starts with a line end. Each
  // comparison adds 0 or 1.
  for (const auto& s : vbreadback::statementsOf(formula(credit, kCodeVb6, kFormatA))) vb6 += !s.text.trimmed().isEmpty();
  for (const auto& s : vbreadback::statementsOf(formula(credit, kCodeVbNet, kFormatA))) net += !s.text.trimmed().isEmpty();
  EXPECT_GT(vb6, 1);
  EXPECT_EQ(net, 1);
  const ConverterNetwork hand = handNetwork();
  EXPECT_EQ(formula(hand, kCodeVb6, kFormatA).toStdString(),
            "\r\nKorvalen_Y = (((( _\r\n+2 * ( _\r\nTanh( _\r\n((X1 * (0.1)) - 0.5) _\r\n + ((X2 * (0.0625))) _\r\n"
            " - 0.1 _\r\n)) _\r\n-0.3)/2.0) + 0.5) * 20) + 10");
}

// The formulas of the kinds without an engine, read back as C statements and recomputed.
TEST(NetworkTexts, FormulasOfKindsWithoutAnEngineRecompute) {
  KOR_NEED_ENGINE(korHaveProgram("gcc"), "gcc");
  QTemporaryDir dir;
  const ConverterNetwork networks[] = {handNetwork(), housingNetwork(), creditNetwork()};
  QString program = "#include <math.h>\n#include <stdio.h>\n#define Tanh tanh\n#define Exp exp\n#define MAX fmax\n#define MIN fmin\n";
  QString calls;
  std::vector<std::pair<int, std::vector<double>>> checks;  // network, row
  int function = 0;
  // byFunction and rowOf run in step with the function number: entry k holds the network and the
  // inputs of the C function fk. The pointers refer to the networks array above, which has to
  // outlive the comparison at the end.
  std::vector<const ConverterNetwork*> byFunction;
  std::vector<std::vector<double>> rowOf;
  for (const ConverterNetwork& n : networks) {
    // These two rows serve two-input networks such as the hand network; a network with another
    // number of inputs takes up to 20 rows from its demo table instead.
    std::vector<std::vector<double>> rows = {{4, 2}, {-3, 7}};
    if (n.InputCount != 2)
      rows = inputRows(n, readTable(demoFile(n.OutputName == "Price" ? QStringLiteral("housing.csv")
                                                            : QStringLiteral("credit.csv"))),
                       20);
    for (int kind : {kCodeSas, kCodeVb6, kCodeVbNet, kCodeSpss, kCodeStata}) {
      for (int format : {kFormatA, kFormatB, kFormatC, kFormatD}) {
        // For the hand network this leaves 3 kinds with 4 formats and 2 kinds with 2 formats, 16
        // formulas. With two rows each, that makes 32 C functions.
        if ((kind == kCodeSpss || kind == kCodeStata) && (format == kFormatA || format == kFormatB)) continue;
        QString text = formula(n, kind, format);
        const SyntaxProfile p = syntaxProfileFor(kind);
        // Continued lines are joined before anything is split. The split at line ends further down
        // would otherwise cut one statement into pieces that are not valid C.
        text.replace(QStringLiteral(" _\r\n"), QStringLiteral(" ")).replace(QStringLiteral(" ///\r\n"), QStringLiteral(" "));
        QStringList statements;
        if (!p.LineTerminator.isEmpty()) {
          // Where a terminator ends the statement, line ends are mere blanks, so the Execute lines
          // between statements go first. The last Execute has no line end after it and stays; it
          // comes out of the split as a bare "Execute" and is skipped below.
          text.replace(QStringLiteral("\r\nExecute .\r\n"), QStringLiteral("\r\n"));
          text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
          // SPSS text is split at a blank followed by a dot, not at the dot alone, which would
          // also cut numbers such as 0.1 and names such as MAX.2.
          statements = text.split(p.LineTerminator.trimmed() == "." ? QStringLiteral(" .") : p.LineTerminator);
        } else {
          statements = text.split(QStringLiteral("\r\n"));
        }
        QStringList names, body;
        for (QString s : statements) {
          s = s.trimmed();
          if (s.isEmpty() || s == "Execute ." || s == "*** Execute" || s == "Execute") continue;
          // C has no COMPUTE or GENERATE, so the leading keyword is dropped and a plain assignment
          // remains.
          if (!p.StatementPrefix.isEmpty() && s.startsWith(p.StatementPrefix)) s = s.mid(p.StatementPrefix.size());
          const QString name = s.section(QLatin1Char('='), 0, 0).trimmed();
          // A variable can be assigned twice: in format C Var1 first holds the neuron's sum and
          // then its weighted output. It must be declared once only, or the C function would not
          // compile.
          if (!names.contains(name)) names << name;
          body << "  " + s + ";";
        }
        for (const auto& row : rows) {
          QString f = "static double f" + QString::number(function) + "(void) {\n";
          for (int i = 1; i <= n.InputCount; ++i)
            f += "  double " + n.InputNames(i) + " = " + QString::number(row[i - 1], 'g', 17) + ";\n";
          for (const QString& name : names) f += "  double " + name + " = 0;\n";
          f += body.join('\n') + "\n  return Korvalen_" + n.OutputName + ";\n}\n";
          program += f;
          // Each function prints one line, in the order of its number, so line k of the output
          // belongs to entry k of byFunction and rowOf.
          calls += "  printf(\"%.17g\\n\", f" + QString::number(function) + "());\n";
          byFunction.push_back(&n);
          rowOf.push_back(row);
          ++function;
        }
      }
    }
  }
  program += "int main(void) {\n" + calls + "  return 0;\n}\n";
  QFile file(dir.filePath("recompute.c"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // SPSS's MIN.2 and MAX.2 (missing when an argument is) are fmin and fmax on numbers.
  program.replace(QStringLiteral("MAX.2("), QStringLiteral("MAX(")).replace(QStringLiteral("MIN.2("), QStringLiteral("MIN("));
  file.write(program.toLatin1());
  file.close();
  QProcess gcc;
  // -w silences warnings about the generated code, and -lm comes after the source file because the
  // linker resolves libraries in the order given.
  gcc.start("gcc", {"-w", "-o", dir.filePath("recompute"), dir.filePath("recompute.c"), "-lm"});
  ASSERT_TRUE(gcc.waitForFinished(120000));
  ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
  QProcess run;
  run.start(dir.filePath("recompute"), QStringList());
  ASSERT_TRUE(run.waitForFinished(60000));
  const QStringList lines = QString::fromLatin1(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Must hold before the loop below, which indexes lines by function number.
  ASSERT_EQ(lines.size(), function);
  for (int k = 0; k < function; ++k) {
    const ConverterNetwork& n = *byFunction[k];
    // The tolerance follows the output's range: for the hand network, 10 to 30, it is 20 * 1e-9 =
    // 2e-8.
    EXPECT_NEAR(lines[k].toDouble(), expected(n, rowOf[k]), 1e-9 * (n.OutputMax - n.OutputMin)) << k;
  }
}

// Small networks with the shapes the formula must survive, in every format, as C.
TEST(NetworkTexts, ShapesInEveryFormat) {
  KOR_NEED_ENGINE(korHaveProgram("gcc"), "gcc");
  NetworkShape linear;  // a linear neuron, a zero weight, a zero bias, output from 0
  linear.names = {"A", "B"};
  linear.max = {5, 3};
  linear.min = {-5, 1};
  linear.kinds = {"Linear", "NonLinear"};
  // Rows are the inputs followed by the bias, columns are the neurons. The linear neuron sees only
  // A and the other one sees B and its bias. A runs from -5 to 5, so its weight of 0.7 becomes 0.7
  // * 2 / 10 = 0.14 per unit of A.
  linear.wih = {{0.7, 0.0}, {0.0, -1.2}, {0.0, 0.3}};
  linear.who = {0.5, 1.1, 0.0};
  linear.outMax = 2;
  linear.outMin = 0;
  // The output runs from -7 to -1, so the scaling is * 6 with 7 taken away: -1 maps to -7 and 1
  // maps to -1. The signs have to be written correctly for both this offset and the bias.
  NetworkShape negative = linear;  // negative output minimum and output bias
  negative.outMax = -1;
  negative.outMin = -7;
  negative.who = {-0.5, 0.8, -0.25};
  NetworkShape silent = linear;  // a neuron with every weight 0: its list in format D is empty
  // The second column is all zero, so that neuron adds tanh(0) = 0 whatever its output weight of
  // 0.9.
  silent.wih = {{0.7, 0.0}, {0.2, 0.0}, {0.1, 0.0}};
  silent.who = {0.5, 0.9, 0.2};
  const NetworkShape shapes[] = {linear, negative, silent};
  QTemporaryDir dir;
  QString program = "#include <math.h>\n#include <stdio.h>\n#define Tanh tanh\n#define Exp exp\n#define MAX fmax\n#define MIN fmin\n";
  QString calls;
  std::vector<double> wanted, ranges;
  int function = 0;
  const std::vector<std::vector<double>> rows = {{1, 2}, {-4, 2.5}, {5, 1}};
  for (const NetworkShape& shape : shapes) {
    const ConverterNetwork n = makeNetwork(shape);
    for (int format : {kFormatA, kFormatB, kFormatC, kFormatD}) {
      // Both values of the profile's last argument are tried. With 3 shapes, 4 formats and 3 rows
      // that makes 3 * 4 * 2 * 3 = 72 functions.
      for (int tanh : {0, 1}) {
        NetworkCodeOptions o = options(kCodeEquation, format);
        // These strings give the generated text C's own comment marks and semicolons, so it goes
        // into the program without the splitting the previous test needs.
        o.profile = syntaxProfileFor(kCodeEquation, {"// ", "/*", "*/", ";", "", "double ", " = 0;"}, tanh);
        o.outputName = QStringLiteral("Korvalen_Out");
        QString declarations;
        NetworkCodeGenerator g(n, o);
        const QString text = g.NetworkExpression();
        // The empty sum still has to be written as an assignment of 0. The address comparison
        // picks out the silent shape and works because the loop takes shapes by reference.
        if (format == kFormatD && &shape == &shapes[2]) { EXPECT_TRUE(text.contains("\r\nVar2 = 0;")) << text.toStdString(); }
        // The declarations come from the generator's own list, so gcc checks that list as well: a
        // helper variable that is used but not listed, or listed twice, stops the compilation.
        for (const QString& name : g.DeclaredVariables())
          if (!name.isEmpty()) declarations += "  double " + name + " = 0;\n";
        for (const auto& row : rows) {
          program += "static double f" + QString::number(function) + "(void) {\n  double A = " +
                     QString::number(row[0], 'g', 17) + ", B = " + QString::number(row[1], 'g', 17) +
                     ", Korvalen_Out = 0;\n" + declarations + text + "\n  return Korvalen_Out;\n}\n";
          calls += "  printf(\"%.17g\\n\", f" + QString::number(function) + "());\n";
          // Expected value and range are stored as numbers, because the network lives only for one
          // pass of the shape loop.
          wanted.push_back(expected(n, row));
          ranges.push_back(n.OutputMax - n.OutputMin);
          ++function;
        }
      }
    }
  }
  program += "int main(void) {\n" + calls + "  return 0;\n}\n";
  QFile file(dir.filePath("shapes.c"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // SPSS's MIN.2 and MAX.2 (missing when an argument is) are fmin and fmax on numbers.
  program.replace(QStringLiteral("MAX.2("), QStringLiteral("MAX(")).replace(QStringLiteral("MIN.2("), QStringLiteral("MIN("));
  file.write(program.toLatin1());
  file.close();
  QProcess gcc;
  gcc.start("gcc", {"-w", "-o", dir.filePath("shapes"), dir.filePath("shapes.c"), "-lm"});
  ASSERT_TRUE(gcc.waitForFinished(120000));
  ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString() << program.toStdString();
  QProcess run;
  run.start(dir.filePath("shapes"), QStringList());
  ASSERT_TRUE(run.waitForFinished(60000));
  const QStringList lines = QString::fromLatin1(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), function);
  for (int k = 0; k < function; ++k) EXPECT_NEAR(lines[k].toDouble(), wanted[k], 1e-9 * ranges[k]) << k;
}

TEST(NetworkTexts, SqlTextsEdgeCases) {
  NetworkShape s;
  // One name is an SQL reserved word and the other contains the closing bracket that SQL Server
  // uses as a quote.
  s.names = {"Select", "B]x"};
  s.max = {5, 3};
  s.min = {-5, 1};
  s.kinds = {"Linear", "NonLinear"};
  s.wih = {{0.7, 0.0}, {0.0, -1.2}, {0.0, 0.3}};
  s.who = {0.5, 1.1, 0.0};
  s.outMax = 2;
  s.outMin = 0;
  const ConverterNetwork n = makeNetwork(s);
  NetworkCodeOptions o = options(kCodeSql, kFormatA);
  o.outputName = QStringLiteral("Korvalen_Out");
  o.sqlDialect = kSqlServer;
  NetworkCodeGenerator g(n, o);
  const QString q = g.generate().modelCode;
  // OutputMin 0: no " + " part; a linear neuron has no "B."; zero weights give nothing.
  EXPECT_TRUE(q.contains("\t)/2.0) + 0.5) * 2) AS [Korvalen_Out]\r\n")) << q.toStdString();
  EXPECT_TRUE(q.contains("\t(0.5 * Var1) + \r\n"));
  // 0.7 * 2 / (5 - -5) = 0.14. A's range is centred on 0, so no offset follows the product.
  EXPECT_TRUE(q.contains("\t(([Select] * (0.14))) AS Var1_1,\r\n"));
  EXPECT_TRUE(q.contains("[B]]x]")) << "a closing bracket inside a name is doubled";
  EXPECT_FALSE(q.contains("Var3"));  // the output bias is 0
  // Leaving out the zero bias column must take its comma along: a comma right before FROM is a
  // syntax error.
  EXPECT_FALSE(q.contains(",\r\n\r\nFROM"));
  EXPECT_TRUE(q.endsWith(")B"));
  // Leaving out zero weights does not renumber the rest. The second neuron has no part for input
  // 1, so its components are Var2_2 for input 2 and Var2_3 for the bias.
  EXPECT_EQ(g.DeclaredVariables(), (QStringList{"Var1_1", "Var2_2", "Var2_3", "Var1", "Var2", "Var"}));
  EXPECT_EQ(SqlReservedWordMessages(n),
            QStringList{"One of your field names ( Select ) is an SQL reserved word.\r\nThis could potentially be an issue."});

  NetworkShape m = s;
  m.outMax = -1;
  m.outMin = -7;
  m.who = {0.5, 1.1, -0.25};
  const ConverterNetwork negative = makeNetwork(m);
  o.sqlDialect = kSqlMySql;
  // Set for MySQL, where no INTO may appear, and still set for Access below, where the same name
  // must turn up after INTO.
  o.newTableName = QStringLiteral("ignored");
  const QString mysql = NetworkCodeGenerator(negative, o).generate().modelCode;
  EXPECT_TRUE(mysql.contains(") * 6) - 7 AS `Korvalen_Out`")) << mysql.toStdString();
  EXPECT_TRUE(mysql.contains("\t-0.25 AS Var3\r\n"));
  EXPECT_TRUE(mysql.contains("B.Var3\r\n"));
  EXPECT_FALSE(mysql.contains("INTO"));

  // The options object is reused, so Access inherits the output name and the new table name from
  // above.
  o.sqlDialect = kSqlAccess;
  o.tableName = QStringLiteral("My Table");
  const QString access = NetworkCodeGenerator(negative, o).generate().modelCode;
  EXPECT_TRUE(access.startsWith("\r\nSELECT\r\n\tB.*,"));
  EXPECT_TRUE(access.contains("\t[My Table].*,\r\n"));
  // The nested IIFs apply the same bounds of 20 and -20 as the VB function, before the quotient of
  // exponentials.
  EXPECT_TRUE(access.contains("(IIF(B.Var2 > 20,1,(IIF(B.Var2 < -20,-1,(Exp(B.Var2) - Exp(-B.Var2)) / (Exp(B.Var2) + "
                              "Exp(-B.Var2))))))"));
  EXPECT_TRUE(access.contains("INTO \r\n\t[ignored]\r\n"));
}

TEST(NetworkTexts, OutsideSqlNames) {
  const struct {
    const char* name;
    // dotted says whether a name may have several parts: "dbo.credit" is plain with it and not
    // without. In "[x]]" the two closing brackets stand for one inside the name, so the quote is
    // left open.
    bool dotted, plain;
  } cases[] = {{"credit", true, true},         {"dbo.credit", true, true},   {"[dbo].[my table]", true, true},
               {"dbo.credit", false, false},   {"credit;drop", true, false}, {"a]b", true, false},
               {"", true, false},              {"1abc", true, false},        {"x.", true, false},
               {"[x]]", true, false},          {"a b", true, false},         {"ApplicantID", false, true}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainSqlName(c.name, c.dotted), c.plain) << c.name;
  // MySQL: "#" starts a comment, "@" a variable, and brackets are no quotes.
  const struct {
    const char* name;
    bool plain;
    const char* column;
  } mysql[] = {{"credit", true, "credit"},         {"db.credit", true, "db.credit"}, {"a$b", true, "a$b"},
               {"a#b", false, "`a#b`"},            {"a@b", false, "`a@b`"},          {"[my table]", false, "`[my table]`"},
               {"db.[credit]", false, "`db.[credit]`"}};
  for (const auto& c : mysql) {
    // Only a name that is not plain gets quotes: a$b stays as it is, while a#b becomes `a#b`.
    EXPECT_EQ(IsPlainSqlName(c.name, true, kSqlMySql), c.plain) << c.name;
    if (!QString::fromLatin1(c.name).contains('.')) {
      EXPECT_EQ(SqlColumnName(c.name, "", "", kSqlMySql), c.column) << c.name;
    }
  }
  // The dialect decides: the same a#b that MySQL needs quoted is plain for SQL Server.
  EXPECT_TRUE(IsPlainSqlName("a#b", true, kSqlServer));
  EXPECT_EQ(SqlColumnName("a#b", "", "", kSqlServer), "a#b");
  // Only the closing quote is doubled inside the name, and with empty quotes the name comes back
  // unchanged.
  EXPECT_EQ(ado::quotedSqlName("a]b", "[", "]"), "[a]]b]");
  EXPECT_EQ(ado::quotedSqlName("a`b", "`", "`"), "`a``b`");
  EXPECT_EQ(ado::quotedSqlName("ab", "", ""), "ab");
}

// SAS reads "pima01.csv" as member csv of a library pima01: a table named after its file is
// written as one data set, with the name it came with in a comment.
TEST(NetworkTexts, SasDataStepNamesOneDataSetEach) {
  const ConverterNetwork n = handNetwork();
  struct Case {
    const char* source;
    const char* newData;
    const char* head;
  };
  // Characters a data set name cannot hold become underscores, and a leading digit gets one in
  // front: "2024 loans" turns into _2024_loans. A name that is valid already, such as source_data,
  // gets no comment after it.
  for (const Case& c : {Case{"source_data", "new_data", "Data new_data;\r\nSet source_data;\r\n"},
                        {"pima01.csv", "new_data", "Data new_data;\r\nSet pima01_csv /* pima01.csv */;\r\n"},
                        {"pima01.csv", "pima01.csv", "Data pima01_csv /* pima01.csv */;\r\nSet pima01_csv /* pima01.csv */;\r\n"},
                        {"2024 loans", "scored", "Data scored;\r\nSet _2024_loans /* 2024 loans */;\r\n"}}) {
    NetworkCodeOptions o = options(kCodeSas, kFormatA);
    o.sasSourceData = QString::fromLatin1(c.source);
    o.sasNewData = QString::fromLatin1(c.newData);
    EXPECT_TRUE(NetworkCodeGenerator(n, o).generate().boxText.contains(QString::fromLatin1(c.head))) << c.source;
  }
}

// A model the workbench handed over is named in every header by the user's own file, not by
// the temporary "handover.kwf" the converter read it from; a model never saved says so.
TEST(NetworkTexts, HeadersNameTheHandedOverModel) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile demo(demoFile(QStringLiteral("credit_nn2.kwf")));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QByteArray model = demo.readAll();
  // This path is only a name to be printed; the test creates no file there.
  const QString own = dir.filePath(QStringLiteral("my credit model.kwf"));
  struct Case {
    QByteArray appended;
    QString named;
  };
  const QString handover = dir.filePath(QStringLiteral("handover.kwf"));
  for (const Case& c : {Case{handedOverModelBlock(own), own},
                        Case{handedOverModelBlock(QString()), QStringLiteral("not saved (handed over by the workbench)")},
                        Case{QByteArray(), handover}}) {
    QFile file(handover);
    // Opening with WriteOnly empties the file, so the block appended for the previous case is
    // gone. Closing it below flushes the data before the reader opens the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(model + c.appended);
    file.close();
    // The converter's network is shared state. It is reset before each case and again after it, so
    // that nothing carries over into the next case or another test, and the path has to be set
    // before ReadNetworkWeights, which takes no argument.
    resetConverterNetwork();
    converterNetwork().ModelFilePath = handover;
    ASSERT_TRUE(ReadNetworkWeights());
    const ConverterNetwork n = converterNetwork();
    NetworkCodeOptions o = options(kCodeC, kFormatA);
    o.includeHeader = true;
    const QString box = NetworkCodeGenerator(n, o).generate().boxText;
    EXPECT_TRUE(box.contains("Korvalen weights file: " + c.named + "\r\n")) << box.toStdString();
    // The case without a block is rightly named by the handover file itself, so only the other two
    // must keep that name out.
    if (c.named != handover) {
      EXPECT_FALSE(box.contains(QStringLiteral("handover.kwf"))) << box.toStdString();
    }
    EXPECT_FALSE(box.contains(QStringLiteral("HANDED OVER"))) << "not part of the description";
    EXPECT_EQ(n.Description.contains(QStringLiteral("HANDED OVER")), false);
    resetConverterNetwork();
  }
}
