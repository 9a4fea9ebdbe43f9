#pragma once
// Keyword colouring of the workbench's code view: a word list per language run in order
// (later entries colour over earlier ones), then the comments. Texts above 20000
// characters stay uncoloured, since every word costs a search through the whole text.
#include "platform/CodeColouring.h"

#include <functional>

class RichText;

inline constexpr int kMaxColouredCodeLength = 20000;

enum class CodeLanguage { Sas, Sql, Vb, Spss };

// Called once per word of a list (the progress bar's step).
using WordStep = std::function<void()>;

void HighlightWord(const QString& word, QRgb colour, ColourPass& box, const WordStep& step);
void HighlightSasCode(ColourPass& box, const WordStep& step);
void HighlightSqlCode(ColourPass& box, const WordStep& step);
void HighlightVbCode(ColourPass& box, const WordStep& step);
void HighlightSpssCode(ColourPass& box, const WordStep& step);

// Colours the box's text in one edit; false (nothing coloured, the caret where it was)
// above the length limit. Afterwards the caret stands at position 1. With the code page's
// other view code, in CodePageWindow.cpp.
bool highlightCode(RichText& box, CodeLanguage language, const WordStep& step);
