#include "platform/CodeColouring.h"

#include "platform/LineBreak.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

struct Keyword {
  QString text;
  QRgb colour;
};

void colourList(ColourPass& box, std::initializer_list<Keyword> list) {
  for (const Keyword& k : list) ColourKeyword(k.text, k.colour, box);
}

QString line(const char* text) { return kCrLf + QString::fromLatin1(text); }
QString plain(const char* text) { return QString::fromLatin1(text); }

}  // namespace

int ColourPass::find(const QString& what, int from) const {
  if (what.isEmpty() || from < 0 || from >= text_.size()) return -1;
  return static_cast<int>(text_.indexOf(what, from, Qt::CaseInsensitive));
}

void ColourPass::colour(int start, int length, QRgb colour) {
  if (start < 0 || start >= text_.size()) return;
  length = std::min<int>(length, static_cast<int>(text_.size()) - start);
  if (length <= 0) return;
  ranges_.push_back({start, length, colour});
}

std::vector<QRgb> ColourPass::colourOfEachPosition() const {
  std::vector<QRgb> out(static_cast<size_t>(text_.size()), 0);
  for (const ColourRange& r : ranges_)
    std::fill(out.begin() + r.start, out.begin() + r.start + r.length, r.colour);
  return out;
}

void ColourKeyword(const QString& text, QRgb colour, ColourPass& box) {
  if (text.isEmpty()) return;
  int position = 0;
  for (;;) {
    position = box.find(text, position + 1);
    if (position == -1) return;
    box.colour(position, static_cast<int>(text.size()), colour);
  }
}

namespace {

void colourComments(ColourPass& box, const QString& startMarker, const QString& endMarker) {
  if (startMarker.trimmed().isEmpty()) return;
  int start = 0;
  int end = 0;
  for (;;) {
    start = box.find(startMarker, start + 1);
    if (start > 0) end = box.find(endMarker, start + 1);
    if (start < 0 || end < 0) return;
    box.colour(start, end - start + 2, kCommentGreen);
  }
}

}  // namespace

void ColourLineComments(ColourPass& box, const QString& marker) { colourComments(box, marker, kCrLf); }

void ColourBlockComments(ColourPass& box, const QString& startMarker, const QString& endMarker) {
  colourComments(box, startMarker, endMarker);
}

void ColourSasCode(ColourPass& box) {
  colourList(box, {
                      {line("DATA "), kCodeBlue},
                      {plain(" DATA "), kCodeBlue},
                      {line("SET "), kCodeBlue},
                      {plain(" SET "), kCodeBlue},
                      {line("RUN "), kCodeBlue},
                      {line("RUN;"), kCodeBlue},
                      {line(" RUN"), kCodeBlue},
                      {kTab + plain("IF "), kCodeBlue},
                      {plain(" IF "), kCodeBlue},
                      {plain(" THEN") + kCrLf, kCodeBlue},
                      {plain(" THEN "), kCodeBlue},
                      {kTab + plain("ELSE "), kCodeBlue},
                      {plain("ELSE") + kCrLf + plain(" "), kCodeBlue},
                      {line(" DO;"), kCodeBlue},
                      {line(" END;"), kCodeBlue},
                      {plain(";"), kCodeRed},
                  });
}

void ColourSqlCode(ColourPass& box) {
  colourList(box, {
                      {plain("SELECT"), kCodeBlue},
                      {line("USE"), kCodeBlue},
                      {line("INTO"), kCodeBlue},
                      {line("FROM"), kCodeBlue},
                      {line("CREATE TABLE"), kCodeBlue},
                  });
}

void ColourJavaCode(ColourPass& box) {
  colourList(box, {
                      {line("import"), kCodeBlue},
                      {line("public"), kCodeBlue},
                      {plain(";"), kCodeRed},
                      {plain("{"), kCodeMagenta},
                      {plain("}"), kCodeMagenta},
                  });
}

void ColourFortranCode(ColourPass& box) {
  colourList(box, {
                      {line("Program"), kCodeBlue},
                      {line("CONTAINS"), kCodeBlue},
                      {line("SUBROUTINE"), kCodeBlue},
                      {line("END SUBROUTINE"), kCodeBlue},
                      {line("END PROGRAM"), kCodeBlue},
                      {line("REAL"), kCodeRed},
                      {line("Call"), kCodeMagenta},
                  });
}

void ColourSpssCode(ColourPass& box) {
  colourList(box, {
                      {line("COMPUTE"), kCodeBlue},
                      {line("EXECUTE"), kCodeRed},
                      {plain("SAVE OUTFILE"), kCodeBlue},
                      {plain("/Keep"), kCodeBlue},
                      {plain("/Drop"), kCodeBlue},
                      {plain(".") + kCrLf, kCodeRed},
                  });
}

void ColourStataCode(ColourPass& box) {
  colourList(box, {
                      {line("GENERATE"), kCodeBlue},
                      {line("REPLACE"), kCodeBlue},
                      {plain("///"), kCodeRed},
                  });
}

void ColourCFamilyCode(ColourPass& box) {
  colourList(box, {
                      {line("#include"), kCodeBlue},
                      {line("void"), kCodeBlue},
                      {line("double"), kCodeBlue},
                      {line("int main"), kCodeBlue},
                      {plain(";"), kCodeRed},
                      {plain("{"), kCodeMagenta},
                      {plain("}"), kCodeMagenta},
                      {plain("<?php"), kCodeBlue},
                      {plain("?>"), kCodeBlue},
                      {plain("$"), kCodeBlue},
                  });
}

void ColourVbCode(ColourPass& box) {
  colourList(box, {
                      {line("Dim"), kCodeBlue},
                      {line(" Dim"), kCodeBlue},
                      {line(" ReDim"), kCodeBlue},
                      {plain("As Double"), kCodeBlue},
                      {plain("As Integer"), kCodeBlue},
                      {plain("As String"), kCodeBlue},
                      {plain("As Boolean"), kCodeBlue},
                      {plain(" Const "), kCodeBlue},
                      {plain("Public Sub "), kCodeBlue},
                      {plain("Private Sub "), kCodeBlue},
                      {plain("Private Function "), kCodeBlue},
                      {line("End Sub"), kCodeBlue},
                      {line("End Function"), kCodeBlue},
                      {kCrLf + kTab + plain("If"), kCodeBlue},
                      {kCrLf + kTab + plain("ElseIf"), kCodeBlue},
                      {kCrLf + kTab + plain("Else"), kCodeBlue},
                      {plain("End If"), kCodeBlue},
                      {plain(" If "), kCodeBlue},
                      {plain("Exit For"), kCodeBlue},
                      {plain(" For "), kCodeBlue},
                      {plain(" Next "), kCodeBlue},
                      {plain(" Then") + kCrLf, kCodeBlue},
                      {plain("MsgBox"), kCodeBlue},
                  });
}
