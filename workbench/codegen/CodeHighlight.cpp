/*
 * Colours generated code by running a fixed word list for the language over a ColourPass and then
 * colouring the comments. Each word goes through HighlightWord, which first reports a step and
 * then colours the word's occurrences. Because a later colour replaces an earlier one, the order
 * of a list is part of its result, and the comment call has to stay last.
 */
#include "workbench/codegen/CodeHighlight.h"

#include "platform/LineBreak.h"

#include <initializer_list>

namespace {

struct Word {
  QString text;
  QRgb colour;
};

// Applies the words strictly in list order, one step and one search each.
void colourWords(ColourPass& box, const WordStep& step, std::initializer_list<Word> words) {
  for (const Word& w : words) HighlightWord(w.text, w.colour, box, step);
}

// Makes a QString of a literal, so that it can be joined to kCrLf and kTab in the lists.
QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

void HighlightWord(const QString& word, QRgb colour, ColourPass& box, const WordStep& step) {
  // The step comes before the search, so words that are not in the text count too. An empty step
  // is allowed; calling it untested would throw.
  if (step) step();
  ColourKeyword(word, colour, box);
}

void HighlightSasCode(ColourPass& box, const WordStep& step) {
  // The spaces, tabs and line breaks belong to the search text: they keep DATA from matching
  // inside a name such as Mydata. The semicolon stands last so that it turns red again after "
  // DO;" and " END;" have coloured theirs blue.
  colourWords(box, step,
              {{kCrLf + s("DATA "), kCodeBlue},      {s(" DATA "), kCodeBlue},
               {kCrLf + s("SET "), kCodeBlue},       {s(" SET "), kCodeBlue},
               {kCrLf + s("RUN "), kCodeBlue},       {kCrLf + s(" RUN"), kCodeBlue},
               {kTab + s("IF "), kCodeBlue},         {kCrLf + s("IF") + kTab, kCodeBlue},
               {s(" IF "), kCodeBlue},              {s(" THEN") + kCrLf, kCodeBlue},
               {s(" THEN "), kCodeBlue},            {kTab + s("ELSE "), kCodeBlue},
               {s("ELSE") + kCrLf + s(" "), kCodeBlue}, {kTab + s(" ELSE") + kCrLf, kCodeBlue},
               {s(";ELSE") + kCrLf, kCodeBlue},      {s(" DO;"), kCodeBlue},
               {kTab + s("DO "), kCodeBlue},         {s(" To "), kCodeBlue},
               {s(" END;"), kCodeBlue},             {kTab + s("END "), kCodeBlue},
               {s("keep = ") + kCrLf, kCodeBlue},    {s("drop = ") + kCrLf, kCodeBlue},
               {s(";"), kCodeRed}});
  // Run after the words, so that keywords and semicolons inside a comment end up green.
  ColourBlockComments(box, s("/*"), s("*/"));
}

void HighlightSqlCode(ColourPass& box, const WordStep& step) {
  // Longer entries overlap shorter ones: " AS " colours the AS of " AS REAL", and the later entry
  // adds the type name.
  colourWords(box, step,
              {{s(" CAST"), kCodeBlue},           {s("CREATE TABLE"), kCodeBlue},
               {s("DROP TABLE"), kCodeBlue},      {kCrLf + s("USE"), kCodeBlue},
               {kCrLf + s("SELECT"), kCodeBlue},   {kCrLf + s("INTO"), kCodeBlue},
               {kCrLf + s("FROM"), kCodeBlue},     {kCrLf + s("WHERE"), kCodeBlue},
               {kTab + s("WHEN "), kCodeBlue},     {kCrLf + s("CASE") + kCrLf, kCodeMagenta},
               {s("CASE WHEN"), kCodeMagenta},    {s(" CASE") + kCrLf, kCodeMagenta},
               {kTab + s("CASE") + kCrLf, kCodeMagenta}, {kCrLf + s("END"), kCodeMagenta},
               {s(" END"), kCodeMagenta},         {kTab + s("END"), kCodeMagenta},
               {kTab + s("ELSE"), kCodeBlue},      {s(" ELSE "), kCodeBlue},
               {kTab + s("IIF"), kCodeMagenta},    {kTab + s("AS "), kCodeBlue},
               {s(" AS "), kCodeBlue},            {s(" AS REAL"), kCodeBlue},
               {s(" THEN "), kCodeBlue},          {s("IsNull"), kCodeRed},
               {s("IS NULL"), kCodeRed}});
  ColourBlockComments(box, s("/*"), s("*/"));
}

void HighlightVbCode(ColourPass& box, const WordStep& step) {
  // One colour serves all these words, so overlaps such as "If " within "ElseIf " do no harm and
  // the order is free.
  for (const char* word : {"For ", "Next ", "If ", "Else ", "End If", "Dim ", "as Double", "as Long", "as Integer",
                           "Sub ", "End Sub", "Math.", "MsgBox", "Call ", " Then", " IsNull", "Function ", "ByVal ",
                           "ElseIf ", "End Function"})
    HighlightWord(s(word), kCodeBlue, box, step);
  // A comment is coloured up to and including its line break; one on a last line without a break
  // keeps its keyword colours.
  ColourLineComments(box, s("'"));
}

void HighlightSpssCode(ColourPass& box, const WordStep& step) {
  colourWords(box, step,
              {{s("COMPUTE "), kCodeBlue}, {s("EXECUTE "), kCodeBlue}, {s("SAVE OUTFILE "), kCodeBlue},
               {s("/KEEP "), kCodeBlue}, {s(" Exp"), kCodeRed}, {kTab + s("IF "), kCodeBlue}});
  ColourLineComments(box, s("***"));
}
