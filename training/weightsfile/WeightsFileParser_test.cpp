// The pieces of the weights-file format that both programs share.
#include "training/weightsfile/WeightsFileParser.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(WeightsFileLines, LineEndsOfEitherKind) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  for (const Case& c : {Case{"", {}}, Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\nb", {"a", "b"}},
                        Case{"a\r\n\r\n", {"a", ""}}, Case{"\r\n", {""}},
                        // A line break inside quotes is the text's own, kept exactly.
                        Case{"\"a\r\nb\",1\r\nx\r\n", {"\"a\r\nb\",1", "x"}}, Case{"\"a\nb\nc\"\n", {"\"a\nb\nc\""}},
                        Case{"\"\"\"q\n\"\r\n", {"\"\"\"q\n\""}},
                        // A quote no line closes stays on its line for the reader to report.
                        Case{"\"open\r\nb\r\n", {"\"open", "b"}},
                        // In the description block quotes are plain text.
                        Case{"NET DESCRIPTION\r\nsaid \"hi\r\nEND OF NET DESCRIPTION\r\n",
                             {"NET DESCRIPTION", "said \"hi", "END OF NET DESCRIPTION"}}}) {
    EXPECT_EQ(splitWeightsFileLines(QString::fromUtf8(c.text)), c.lines) << c.text;
  }
}

TEST(ModelDescriptionBlock, FoundFromTheGivenLineOn) {
  const QStringList lines = {"\"NET DESCRIPTION\"", "\"END\"", "", "NET DESCRIPTION", "One", "Two",
                             "END OF NET DESCRIPTION", "after"};
  struct Case {
    qsizetype from;
    const char* expected;
  };
  // From line 0 the field named like the heading would be taken: callers start after "END".
  // Past the heading, the closing line itself reads as a heading.
  for (const Case& c : {Case{2, "One\nTwo"}, Case{3, "One\nTwo"}, Case{4, "after"}, Case{7, ""}, Case{99, ""}, Case{-5, "\"END\"\n\nNET DESCRIPTION\nOne\nTwo"}}) {
    EXPECT_EQ(modelDescriptionAfter(lines, c.from).toStdString(), c.expected) << c.from;
  }
  EXPECT_EQ(modelDescriptionAfter({"net description", "last"}, 0), "last");
}

TEST(ModelDescriptionFile, MissingFileGivesTheMessage) {
  QTemporaryDir dir;
  QString description = "stale";
  QString message;
  const QString path = dir.filePath("none.kwf");
  EXPECT_FALSE(readModelDescriptionFile(path, description, &message));
  EXPECT_EQ(description, "");
  EXPECT_EQ(message, "Error reading description from weights file:" + path + "\n\n");
  QFile cut(dir.filePath("cut.kwf"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write("\"Korvalen Weights File - version 1.0.0\"\r\n\r\n");
  cut.close();
  EXPECT_FALSE(readModelDescriptionFile(cut.fileName(), description, &message));
  EXPECT_TRUE(message.contains("The file ends at line")) << message.toStdString();
}

TEST(HandedOverModelBlock, OnlyTheFileEndingWithTheBlockNamesAModel) {
  const QString described = QStringLiteral("\"END\"\r\n\r\nNET DESCRIPTION\r\nHANDED OVER MODEL\r\n/a.kwf\r\n"
                                           "END OF HANDED OVER MODEL\r\nmore\r\nEND OF NET DESCRIPTION\r\n");
  struct Case {
    QString text;
    bool found;
    const char* ownFile;
  };
  const Case cases[] = {
      {"\"END\"\r\n" + QString::fromUtf8(handedOverModelBlock("/home/me/credit model.kwf")), true, "/home/me/credit model.kwf"},
      {"\"END\"\r\n" + QString::fromUtf8(handedOverModelBlock(QString())), true, ""},
      {described + QString::fromUtf8(handedOverModelBlock("/b.kwf")) + "\r\n\r\n", true, "/b.kwf"},
      {described, false, ""},  // the heading quoted inside a description
      {QStringLiteral("\"END\"\r\n"), false, ""},
      // A line break in a path would end the block early: it is written as a blank.
      {"\"END\"\r\n" + QString::fromUtf8(handedOverModelBlock("/x\r\ny.kwf")), true, "/x  y.kwf"},
  };
  for (const Case& c : cases) {
    QString ownFile = QStringLiteral("unchanged");
    EXPECT_EQ(handedOverModelIn(splitWeightsFileLines(c.text), &ownFile), c.found) << c.text.toStdString();
    if (c.found) {
      EXPECT_EQ(ownFile.toStdString(), c.ownFile);
    }
  }
}
