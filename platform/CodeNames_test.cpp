// Names of generated code: what each language holds, how a name it does not hold is
// tidied, and that the fields of one model never share a name with each other or with the
// names the writer declares itself.
#include "platform/CodeNames.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// A row of the table below: holds is the expected answer of languageHoldsName for this name.
struct HoldCase {
  NameRules language;
  const char* name;
  bool holds;
};

TEST(CodeNames, WhatEachLanguageHolds) {
  // One character past the 32 of Sas and the 64 bytes of Spss; both texts are ASCII, so characters
  // and bytes count the same.
  const QString long33(33, QLatin1Char('a')), long65(65, QLatin1Char('b'));
  // The first row names its type because the list's element type is deduced from it; the bare
  // braces after it could not give one. A failure prints the enum's position, counted from 0, so 3
  // means Vb. Some rows have a legal form and are refused as reserved: "exp" in C, "_N_" in Sas.
  // "REAL" in capitals checks that Fortran's words are compared without case.
  for (const HoldCase& k : {HoldCase{NameRules::C, "x_y", true},         {NameRules::C, "x y", false},
                            {NameRules::C, "_1st", true},                {NameRules::C, "1st", false},
                            {NameRules::C, "double", false},             {NameRules::C, "exp", false},
                            {NameRules::Java, "class", false},           {NameRules::CSharp, "string", false},
                            {NameRules::Php, "a$b", false},              {NameRules::Php, "this", false},
                            {NameRules::Vb, "Next", false},              {NameRules::Vb, "_x", false},
                            {NameRules::Vb, "has card", false},          {NameRules::Vb, "Age_2", true},
                            {NameRules::Fortran, "_x", false},           {NameRules::Fortran, "REAL", false},
                            {NameRules::Spss, "@x.1", true},             {NameRules::Spss, "ends.", false},
                            {NameRules::Spss, "with", false},            {NameRules::Sas, "_N_", false},
                            {NameRules::Stata, "_cons", false},          {NameRules::Plain, "x-y", false}})
    EXPECT_EQ(languageHoldsName(k.language, k.name), k.holds) << int(k.language) << " " << k.name;
  EXPECT_TRUE(languageHoldsName(NameRules::Sas, long33.left(32)));
  EXPECT_FALSE(languageHoldsName(NameRules::Sas, long33));
  EXPECT_FALSE(languageHoldsName(NameRules::Spss, long65));
  // The same 65 characters that Spss refuses pass here, so a length limit must stay with its own
  // language.
  EXPECT_TRUE(languageHoldsName(NameRules::Java, long65));
}

// A row for tidyNameFor, which sees one name alone; suffixes against clashes are tested further
// down.
struct TidyCase {
  NameRules language;
  const char* name;
  const char* tidied;
};

TEST(CodeNames, TidiedForTheLanguage) {
  // In the first row the outer blanks vanish instead of becoming "_", and the digit then gets its
  // "_". Vb must start with a letter, so there the digit gets "X". The two letters outside ASCII
  // give one "_" each, although each takes two bytes in UTF-8. An empty name still has to give a
  // usable one, "field".
  for (const TidyCase& k : {TidyCase{NameRules::C, " 1st value-x ", "_1st_value_x"},
                            {NameRules::Vb, "1st value", "X1st_value"},
                            {NameRules::Fortran, "_x", "X_x"},
                            {NameRules::Spss, "has card", "has_card"},
                            {NameRules::Php, "a$b", "a_b"},
                            {NameRules::Vb, "Next", "Next_"},
                            {NameRules::C, "int", "int_"},
                            {NameRules::Plain, "Gr\u00f6\u00dfe", "Gr__e"},
                            {NameRules::Java, "", "field"}})
    EXPECT_EQ(tidyNameFor(k.language, QString::fromUtf8(k.name)), QString::fromUtf8(k.tidied)) << k.name;
  EXPECT_EQ(tidyNameFor(NameRules::Sas, QString(40, QLatin1Char('v'))).size(), 32);
}

// x y, x_y and x-y all tidy to x_y: the field that holds x_y keeps it, the others get a
// suffix, whatever order they come in.
TEST(CodeNames, FieldsOfOneModelNeverShareAName) {
  // names holds the expected results in the order of fields, not in the order in which they are
  // claimed.
  struct Case {
    NameRules language;
    QStringList fields, reserved, names;
  };
  // In the third row "Age" and "AGE" are both legal, so the earlier field wins and the other
  // becomes "AGE_2"; "age 2" tidies to "age_2", meets that without regard to case and ends as
  // "age_2_2". The reserved "var1" pushes "Var1" aside in Fortran but not in C, where case counts.
  // In the last row 33 letters are cut to 32, clash, and are cut to 30 so that "_2" fits.
  const Case cases[] = {
      {NameRules::C, {"x y", "x_y", "x-y"}, {}, {"x_y_2", "x_y", "x_y_3"}},
      {NameRules::Java, {"x-y", "x y", "x_y"}, {}, {"x_y_2", "x_y_3", "x_y"}},
      // Case-blind languages: Age and AGE are one name.
      {NameRules::Vb, {"Age", "AGE", "age 2"}, {}, {"Age", "AGE_2", "age_2_2"}},
      {NameRules::Fortran, {"Var1", "coeff"}, {"var1", "COEFF"}, {"Var1_2", "coeff_2"}},
      {NameRules::C, {"Var1", "coeff"}, {"var1"}, {"Var1", "coeff"}},
      // A cut name still leaves room for its suffix.
      {NameRules::Sas, {QString(32, 'a'), QString(33, 'a')}, {}, {QString(32, 'a'), QString(30, 'a') + "_2"}},
  };
  for (const Case& c : cases) {
    // All fields are handed over before the first name is asked for; a field's own name can win
    // over an earlier tidied one only this way.
    CodeNames names(c.language, c.fields, c.reserved);
    QStringList got;
    for (const QString& f : c.fields) got << names.name(f);
    EXPECT_EQ(got, c.names) << c.fields.join('|').toStdString();
    // A suffix must not break the language's own rules, such as its length limit.
    for (const QString& n : got) EXPECT_TRUE(languageHoldsName(c.language, n)) << n.toStdString();
  }
}

TEST(CodeNames, SameFieldSameNameAndTheRenamedListed) {
  // "has card" is given twice and must count as one field, with one name and one entry in
  // renamed().
  CodeNames names(NameRules::Spss, {"has card", "Age", "has card", "Prob_has card"});
  EXPECT_EQ(names.name("has card"), "has_card");
  EXPECT_EQ(names.name("has card"), "has_card");
  EXPECT_EQ(names.name("late one"), "late_one") << "a field named later is tidied too";
  // This name is legal as it stands but comes too late: "late one" already took it. Own names go
  // first only among the fields given at construction.
  EXPECT_EQ(names.name("late_one"), "late_one_2") << "and still kept apart";
  const QList<QPair<QString, QString>> renamed = names.renamed();
  // "has card", "Prob_has card", "late one" and "late_one" changed; "Age" did not, and the
  // repeated field adds nothing.
  ASSERT_EQ(renamed.size(), 4);
  EXPECT_EQ(renamed[0], qMakePair(QString("has card"), QString("has_card")));
  EXPECT_EQ(renamed[1], qMakePair(QString("Prob_has card"), QString("Prob_has_card")));
  EXPECT_EQ(renamed[2].first, "late one");
}

TEST(CodeNames, CommentTextHasNoLineBreak) {
  // The carriage return and the line feed each become a blank, hence two after "two". U+2028
  // counts too, since some languages end a line there.
  EXPECT_EQ(commentSafeName("two\r\nlines\nand\u2028more"), "two  lines and more");
}

}  // namespace
