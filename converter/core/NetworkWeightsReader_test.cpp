// The converter's weights-file reader, against the workbench's own parser and on small
// files that each change one thing.
#include "converter/core/ExportControl.h"
#include "converter/core/NetworkWeightsReader.h"
#include "converter/core/testing/KwfFixture.h"
#include "platform/testing/Responders.h"
#include "training/weightsfile/WeightsFileParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {
// An unreadable demo gives an empty array, which the parser then refuses.
QByteArray demoBytes(const char* name) {
  QFile file(::demoFile(QString::fromLatin1(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without `ok` a failed parse fails the test here; with it the caller judges the result. EXPECT is
// used because ASSERT cannot return from a function with a result, so a failed parse still hands
// back the partly filled network.
ConverterNetwork parsed(const QByteArray& bytes, bool* ok = nullptr, QString* why = nullptr) {
  ConverterNetwork n;
  const bool read = parseNetworkWeights(bytes, n, why);
  if (ok) *ok = read;
  else EXPECT_TRUE(read);
  return n;
}
}  // namespace

// The workbench's parser is the reference for what the file holds.
TEST(ConverterWeightsReader, AgreesWithTheWorkbenchParserOnTheDemoModels) {
  for (const char* demo : {"credit_nn2.kwf", "credit_nn3.kwf"}) {
    const QByteArray bytes = demoBytes(demo);
    ASSERT_FALSE(bytes.isEmpty()) << demo;
    WeightsFileModel reference;
    WeightsFileError error;
    ASSERT_TRUE(parseWeightsFile(bytes, reference, error)) << error.description.toStdString();
    const ConverterNetwork n = parsed(bytes);
    const int inputs = reference.LastInputIndex + 1;
    ASSERT_EQ(n.InputCount, inputs) << demo;
    EXPECT_EQ(n.DataSource, reference.DataSource);
    EXPECT_EQ(n.ViewName, reference.View);
    EXPECT_EQ(n.IsClassifier, reference.FileClassifier);
    EXPECT_EQ(n.OutputName, reference.OutputName);
    for (int i = 1; i <= inputs; ++i) {
      // The converter counts inputs from 1, the reference from 0.
      const size_t k = static_cast<size_t>(i - 1);
      EXPECT_EQ(n.InputNames(i), reference.InputNames.at(i - 1));
      EXPECT_EQ(n.InputMax(i), reference.FieldMax[k]);
      EXPECT_EQ(n.InputMin(i), reference.FieldMin[k]);
      // The reference keeps the seen ranges scaled, so they are converted here before the
      // comparison. That arithmetic is why these two checks allow a rounding difference while the
      // plain values must be equal.
      const double range = reference.FieldMax[k] - reference.FieldMin[k];
      EXPECT_DOUBLE_EQ(n.InputSeenMax(i), range * (reference.TrainMax[k] / 2 + 0.5) + reference.FieldMin[k]);
      EXPECT_DOUBLE_EQ(n.InputSeenMin(i), range * (reference.TrainMin[k] / 2 + 0.5) + reference.FieldMin[k]);
    }
    // The reference keeps the output's range behind those of the inputs, as the last element.
    EXPECT_EQ(n.OutputMax, reference.FieldMax.back());
    EXPECT_EQ(n.OutputMin, reference.FieldMin.back());
    EXPECT_EQ(n.OutputSeenMaxScaled, reference.TrainMax.back());
    // These three stop the test on a mismatch, because the loops below index both models by them.
    ASSERT_EQ(n.HiddenCount, reference.HiddenCount);
    ASSERT_EQ(n.FirstHiddenIndex, reference.FirstHidden);
    ASSERT_EQ(n.HiddenBiasIndex, reference.LastHidden);
    for (int j = n.FirstHiddenIndex; j <= n.HiddenBiasIndex; ++j) {
      const size_t col = static_cast<size_t>(j - n.FirstHiddenIndex);
      for (int i = 1; i <= n.InputBiasIndex; ++i) {
        // WIH is one flat array with BiasIndex weights for each hidden neuron in turn. With a
        // BiasIndex of 3, the second hidden neuron and i = 3 give 1 * 3 + 2 = 5. The bias column
        // is expected to be 0 whatever the reference holds.
        const double expected = j == n.HiddenBiasIndex ? 0.0 : reference.WIH[col * reference.BiasIndex + (i - 1)];
        EXPECT_EQ(n.InputHiddenWeights(i, j), expected) << demo << " " << i << "," << j;
      }
      EXPECT_EQ(n.HiddenOutputWeights(j), reference.WHO[col]);
      if (j < n.HiddenBiasIndex) {
        EXPECT_EQ(n.NeuronKinds(j), reference.IsLinear[col] ? "Linear" : "NonLinear");
      }
    }
    EXPECT_EQ(n.NeuronKinds(n.HiddenBiasIndex), "Bias");
  }
  EXPECT_EQ(parsed(demoBytes("credit_nn3.kwf")).Description, "Demo: three hidden neurons on five inputs of the credit table.");
}

// 20 and 16 items take the branch that skips the extra block, 15 and 4 do not. The values checked
// lie early and late in the file, so a wrong skip would show in one of them or fail the parse.
TEST(ConverterWeightsReader, KeyRecordsOldAndNew) {
  for (int keyItems : {20, 16, 15, 4}) {
    KwfFixture f = handWorkedNetwork();
    f.keyItems = keyItems;
    const ConverterNetwork n = parsed(f.text());
    EXPECT_EQ(n.InputCount, 2) << keyItems;
    EXPECT_EQ(n.InputNames(2), "B") << keyItems;
    EXPECT_EQ(n.HiddenOutputWeights(7), 0.1) << keyItems;
  }
}

// Commas inside quotes must not split an item: a source or view cut at its comma would also move
// the classifier to another position.
TEST(ConverterWeightsReader, KeyRecordTexts) {
  KwfFixture f = handWorkedNetwork();
  f.dataSource = "Provider=MSDASQL;DSN=x, y;Pwd=s";
  f.view = "a, b";
  f.classifier = true;
  const ConverterNetwork n = parsed(f.text());
  EXPECT_EQ(n.DataSource, "Provider=MSDASQL;DSN=x, y;Pwd=s");
  EXPECT_EQ(n.ViewName, "a, b");
  EXPECT_TRUE(n.IsClassifier);
  QByteArray numeric = f.text();
  // The classifier may also be written as a number, with -1 for true.
  numeric.replace(",#TRUE#,#TRUE#", ",-1,#TRUE#");
  EXPECT_TRUE(parsed(numeric).IsClassifier);
}

TEST(ConverterWeightsReader, NeuronKindsAndTheHiddenBias) {
  KwfFixture f = handWorkedNetwork();
  // Three kinds for four hidden neurons: the fourth is the bias neuron, which gets its kind from
  // the reader. With 2 inputs the indices run 4, 5, 6 and 7 for the bias.
  f.kinds = {"LINEAR", "NONLINEAR", "nonlinear"};
  const ConverterNetwork n = parsed(f.text());
  EXPECT_EQ(n.NeuronKinds(4), "Linear");
  EXPECT_EQ(n.NeuronKinds(5), "NonLinear");
  EXPECT_EQ(n.NeuronKinds(6), "Linear");  // only the exact word is a tanh neuron
  EXPECT_EQ(n.NeuronKinds(7), "Bias");
  EXPECT_EQ(n.LinearNeuronCount, 2);
  EXPECT_EQ(n.InputBiasIndex, 3);
  EXPECT_EQ(n.FirstHiddenIndex, 4);
  EXPECT_EQ(n.HiddenBiasIndex, 7);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(n.InputHiddenWeights(i, 7), 0.0);  // 99 in the file
  // The input bias weight of an ordinary hidden neuron is kept; only column 7 is cleared.
  EXPECT_EQ(n.InputHiddenWeights(3, 5), 0.001);
}

TEST(ConverterWeightsReader, SeenRangesInRawUnits) {
  KwfFixture f = handWorkedNetwork();
  // Each input is name, maximum, minimum, seen maximum, seen minimum. For A, 8 * (1 / 2 + 0.5) + 2
  // = 10 and 8 * (-1 / 2 + 0.5) + 2 = 2. For B, 100 * (0.25 + 0.5) = 75 and 100 * (-0.25 + 0.5) =
  // 25.
  f.inputs = {{"A", 10, 2, 1, -1}, {"B", 100, 0, 0.5, -0.5}};
  const ConverterNetwork n = parsed(f.text());
  EXPECT_DOUBLE_EQ(n.InputSeenMax(1), 10);
  EXPECT_DOUBLE_EQ(n.InputSeenMin(1), 2);
  EXPECT_DOUBLE_EQ(n.InputSeenMax(2), 75);
  EXPECT_DOUBLE_EQ(n.InputSeenMin(2), 25);
  // Output: (0.8 / 2 + 0.5) * 20 + 10 and (-0.6 / 2 + 0.5) * 20 + 10.
  EXPECT_DOUBLE_EQ(n.OutputSeenMax, 28);
  EXPECT_DOUBLE_EQ(n.OutputSeenMin, 14);
}

// Covers no marker, one, and two of which one has a comma in its name. The values checked all come
// after the marker list, so a wrong number of skipped items would show in them.
TEST(ConverterWeightsReader, MarkersAreSkipped) {
  for (const QStringList& markers : {QStringList{}, QStringList{"ID"}, QStringList{"ID", "Name, first"}}) {
    KwfFixture f = handWorkedNetwork();
    f.markers = markers;
    const ConverterNetwork n = parsed(f.text());
    EXPECT_EQ(n.HiddenCount, 4) << markers.size();
    EXPECT_EQ(n.NeuronKinds(4), "Linear") << markers.size();
    EXPECT_EQ(n.HiddenOutputWeights(6), 0.5) << markers.size();
  }
}

// A name with a line break (a quoted CSV header) is written inside its quotes as it is:
// the converter reads it back whole, and what follows stays in step.
TEST(ConverterWeightsReader, NamesWithLineBreaksReadBackWhole) {
  for (const QString& name : {QString("two\nlines"), QString("dos\r\nlines"), QString("ends\n")}) {
    KwfFixture f = handWorkedNetwork();
    // The break is put into an input, the output and a marker at once, so a record that runs over
    // several lines is met in each of these blocks. The second input and the last output weight
    // show that the stream is still in step afterwards.
    f.inputs[0].name = name;
    f.output = "out\n" + name;
    f.markers = {"m\n" + name};
    bool ok = false;
    QString why;
    const ConverterNetwork n = parsed(f.text(), &ok, &why);
    ASSERT_TRUE(ok) << name.toStdString() << ": " << why.toStdString();
    EXPECT_EQ(n.InputNames(1), name);
    EXPECT_EQ(n.InputNames(2), "B");
    EXPECT_EQ(n.OutputName, "out\n" + name);
    EXPECT_EQ(n.HiddenOutputWeights(7), 0.1) << name.toStdString();
  }
}

TEST(ConverterWeightsReader, BrokenFilesAreRefusedWithAReason) {
  const QByteArray good = handWorkedNetwork().text();
  KwfFixture constant = handWorkedNetwork();
  // A range of zero, which the reader refuses because the inputs are scaled by it.
  constant.inputs[1].max = constant.inputs[1].min = 3;
  // Each case changes one thing in a good file and names a fragment of the message expected. The
  // cut in the weights reports "too short" rather than "ends", because the lines left are counted
  // before the first weight is read. 40000 is past the int16_t limit of 32767, and 1e999 is too
  // large for a double.
  const struct {
    const char* what;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"empty", QByteArray(), "ends"},
      {"cut short", good.left(good.size() / 2), "ends"},
      {"cut in the weights", good.left(good.indexOf("\"xxxxx WEIGHTS xxxxx\"") + 40), "too short"},
      {"a weight that is no number", QByteArray(good).replace("19,1,4", "x9,1,4"), "not a number"},
      {"an unquoted key record", QByteArray(good).replace("\"./credit.csv\",\"credit.csv\"", "a,b"), "quoted"},
      {"a count past 16 bits", QByteArray(good).replace("\r\n1,-1\r\n", "\r\n40000,-1\r\n"), "fit"},
      {"no hidden neurons", QByteArray(good).replace("\r\n4,3,4,7,3\r\n", "\r\n0,3,4,7,3\r\n"), "hidden"},
      {"a constant input", constant.text(), "The input B has the same maximum and minimum"},
      {"infinite", QByteArray(good).replace("19,1,4", "1e999,1,4"), "not a number"},
  };
  for (const auto& c : cases) {
    // Starts as true, so only a refused parse can make it false. Passing it also keeps parsed()
    // from failing the test by itself.
    bool ok = true;
    QString why;
    parsed(c.bytes, &ok, &why);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.what << ": " << why.toStdString();
  }
}

// The network and the export control are shared by the whole process, so both are reset before
// each test. The responder stands in for the user at the message boxes and keeps their texts.
class ReadNetworkWeightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConverterNetwork();
    resetExportControl();
  }
  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
};

// A good read first fills the shared network; two failing reads follow, one of a file cut short
// and one of a file that does not exist.
TEST_F(ReadNetworkWeightsTest, AFailedReadChangesNothing) {
  ASSERT_TRUE(handWorkedNetwork().write(dir.filePath("good.kwf")));
  converterNetwork().ModelFilePath = dir.filePath("good.kwf");
  ASSERT_TRUE(ReadNetworkWeights());
  converterNetwork().NetworkLoaded = true;
  const QByteArray good = handWorkedNetwork().text();
  QFile broken(dir.filePath("broken.kwf"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // Without its last 200 bytes the file still opens, so the failure comes from the parser.
  broken.write(good.left(good.size() - 200));
  broken.close();
  converterNetwork().ModelFilePath = broken.fileName();
  EXPECT_FALSE(ReadNetworkWeights());
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(boxes.prompts()[0].startsWith("Problems reading the Korvalen Weights file: \r\n\r\n" + broken.fileName() +
                                            "\r\n\r\nThis file is corrupted."));
  // A reference to the shared network, so these checks see its state after the failed read.
  const ConverterNetwork& n = converterNetwork();
  EXPECT_EQ(n.InputCount, 2);
  EXPECT_EQ(n.HiddenOutputWeights(6), 0.5);
  EXPECT_TRUE(n.NetworkLoaded);
  converterNetwork().ModelFilePath = dir.filePath("none.kwf");
  EXPECT_FALSE(ReadNetworkWeights());
  // The missing file fails on opening, before any parsing, and adds a second message.
  EXPECT_EQ(boxes.prompts().size(), 2u);
}

TEST_F(ReadNetworkWeightsTest, UnattendedTheControlFileNamesTableAndDatabase) {
  ASSERT_TRUE(handWorkedNetwork().write(dir.filePath("m.kwf")));
  converterNetwork().ModelFilePath = dir.filePath("m.kwf");
  exportControl().UnattendedExport = true;
  // Only the table name is set. The database name stays as the reset left it and still replaces
  // the source from the file.
  exportControl().TableName = "Applicants";
  ASSERT_TRUE(ReadNetworkWeights());
  EXPECT_EQ(converterNetwork().ViewName, "Applicants");
  EXPECT_EQ(converterNetwork().DataSource, "");  // even when the file names none
}
