#pragma once
// The MARS model: a rules text of basis-function definitions, the model equation and a
// MODEL statement, read into MarsModel, and the helpers every MARS generator uses.
#include <QString>
#include <QStringList>
#include <vector>

struct MarsModel {
  QStringList BasisFunctionDefinitions;   // as joined from the text, trimmed, final ";" kept
  QStringList BasisFunctionNames;
  QString Equation;                       // from "Y =", final ";" removed
  QString ModelStatement;                 // "MODEL ...", final ";" removed
  QString ModelTerms;
  int ModelTermCount = 0;
  QString InputNameList;
  QStringList InputNames;                 // distinct, in order of first appearance
  QString OutputName;
  std::vector<bool> IsCategorical;        // one per input
};

// What a load works on: the record and where it came from. Whether one is loaded is
// ConverterNetwork::MarsLoaded, the one flag that a network load clears.
struct MarsState {
  MarsModel model;
  QString MarsSource = QStringLiteral("CANCEL");   // "MDLFILE", "TEXTFILE", "PASTE", "CANCEL"
  QString PastedModelText;
};
MarsState& marsState();
// No MARS model: the record emptied and MarsLoaded cleared.
void resetMarsState();
inline const MarsModel& currentMars() { return marsState().model; }

// Reads the lines of a rules text into a new record. Refuses ("Cannot Read Data...")
// a text that does not have the MARS shape or whose definitions, equation or MODEL
// statement hold anything but names, numbers, quoted category texts and their operators.
// out is written only on success.
bool ParseMarsLines(const QStringList& lines, MarsModel& out);
// Every line of the file, trimmed; false with the read-problem message.
bool ReadModelTextFile(const QString& path, QStringList& lines);

int CountModelTerms(const QString& statement);
QString GetModelTerms(const QString& statement);
QString GetMarsOutputName(const QString& statement);
QString GetBasisFunctionName(const QString& definition);
// The inputs of every definition in order, blank-separated, repeats included.
QString CollectInputNameList(const QStringList& definitions, const QStringList& names);
bool IsBasisFunctionName(const QString& token, const QStringList& names);
QStringList MakeUniqueNameArray(const QString& list);
std::vector<bool> SetCategoricalFlags(const QStringList& inputs, const QStringList& definitions);
void WarnNameConflicts(const MarsModel& model);

QString DescribeMarsModel(const MarsModel& model, const QString& leading, const QString& linePrefix,
                          const QString& trailing);
QString CategoricalMark(const MarsModel& model, int index);
QString EquationRightSide(const QString& line);
bool IsPresentFlag(const QString& line);
bool IsAbsentFlag(const QString& line);
// True for a category-list function; inputIndex (0-based) names its input.
bool IsCategoricalBasisFunction(const MarsModel& model, const QString& line, int& inputIndex);
QString StripFinalSemicolon(const QString& text);

// The input of a flag function: after the last "(", cut before "> ." or "= .".
QString FlagInput(const QString& definition);
// The parent product of a definition: the text after its first "*" without the final
// ";", trimmed ("" when there is none).
QString ParentProduct(const QString& definition);
// A categorical definition's condition without any parent product: "( SEX = 1 OR SEX = 3)".
QString CategoricalCondition(const QString& definition);
