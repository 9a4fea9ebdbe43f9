/*
 * Turns a loaded network or MARS model into a three-sheet macro workbook whose cells work out the
 * prediction. The save path comes first: it yields the module, function and sheet names. A fill
 * step then lays out the sheets and hands the writer one macro module, and the save puts the
 * result on disk. The function name ties the parts together: the cell formulas call it and the
 * module text is built with it, so both must come from the same names value. Cell positions passed
 * to the writer count from 0, while the formulas are relative R1C1 text that counts from the cell
 * they stand in.
 */
#include "converter/generators/PredictionWorkbook.h"

#include "converter/core/ConverterText.h"
#include "converter/generators/ModuleXLTidy.h"
#include "converter/generators/NetworkCode.h"
#include "converter/generators/VbMarsProject.h"
#include "platform/LineBreak.h"
#include "platform/NumberFormat.h"
#include "platform/office/Workbook.h"

namespace {
// Input cells: yellow on indigo; the modelled cells the other way round.
const CellFormat kInputHeading{27, 55, false, false};
const CellFormat kModelled{55, 27, false, false};
const CellFormat kEntry{27, 55, true, false};
const CellFormat kNotice{3, 0, false, false};

// The sheets compute through the module's cell function: with macros off they cannot. The
// second sheet says so under its model; the first keeps to its columns of cases.
const char* const kMacroNotice =
    "The modelled values are computed by this workbook's macros: enable macros (content) when it opens.";

// A range as the generated code writes it: 15 significant digits, so 55.99999999999997 is 56.
double sheetNumber(double value) { return formatCodeNumber(value).toDouble(); }

// A sheet name the spreadsheet takes: none of its reserved characters, no apostrophe at
// either end, and the suffix kept within 31 characters.
QString workbookSheetName(const QString& identifier, const QString& suffix) {
  // Replacement keeps the length, so the cut can follow it. A name of 40 letters with the suffix
  // "_2" keeps 29 of them and comes to 31. Just the front is tested for an apostrophe, since the
  // suffix stands at the end; an empty name fails that test, so name[0] is not reached.
  QString name = identifier;
  for (QChar& c : name)
    if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
  name = name.left(31 - suffix.size());
  if (name.startsWith(QLatin1Char('\''))) name[0] = QLatin1Char('_');
  return name + suffix;
}

// Each piece as its own line, the way a text file of the module would hold them.
QString joinModulePieces(const QStringList& pieces) {
  // The last piece gets a line end as well, so the text finishes with a complete line.
  QString text;
  for (const QString& p : pieces) text += p + kCrLf;
  return text;
}

// The network counts its inputs from 1 and the list from 0: input i lands at position i - 1.
QStringList modelInputNames(const ConverterNetwork& n) {
  QStringList names;
  for (int i = 1; i <= n.InputCount; ++i) names << n.InputNames(i);
  return names;
}

}  // namespace

PredictionWorkbookNames predictionWorkbookNames(const QString& savePath) {
  PredictionWorkbookNames names;
  names.identifier = MakeIdentifierFromFileName(savePath);
  QString module = names.identifier + QStringLiteral("_Code");
  // The cut comes after the cleaning because cleaning can lengthen a name: "-x+y_Code" becomes
  // "A_x_y_Code". A long identifier loses its "_Code" here, while the function name below stays
  // uncut.
  names.module = CleanMacroName(module).left(31);
  QString function = names.identifier + QStringLiteral("_CalculateIt");
  names.function = CleanMacroName(function);
  // Sheet names start from the raw identifier, not the cleaned one, so "my-model" keeps its hyphen
  // in "my-model_1".
  names.sheet1 = workbookSheetName(names.identifier, QStringLiteral("_1"));
  names.sheet2 = workbookSheetName(names.identifier, QStringLiteral("_2"));
  return names;
}

// The order of the pieces matters: VBA accepts module-level declarations only ahead of the first
// procedure. The classifier flag goes to the cell function, the range warnings and the data macro
// alike, so these agree on the kind of result.
QString NetworkWorkbookModuleText(const ConverterNetwork& n, const VbTextContext& c, const QString& function) {
  QString f = function;
  return joinModulePieces({fVBAbout(n, c), fVBDataDefs(n), SheetConstantsText(), fVBDataVals(n), fVBCalcnet(n), fVBNormalise(),
                     fVBTanH(QStringLiteral("myTanh")), CellFunctionText(function, n.IsClassifier),
                     RangeWarningsText(n.IsClassifier),
                     PrepareDataMacroText(n.InputCount + 1, f, modelInputNames(n), n.OutputName, QStringLiteral("Korvalen"),
                                          n.IsClassifier)});
}

// Input and output names come from the MARS model here, not from the network's own fields. The
// last argument of the data macro is fixed to false, as this workbook has no class and strength
// pair.
QString MarsWorkbookModuleText(const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c,
                               const QString& function) {
  QString f = function;
  return joinModulePieces({MarsModuleHeaderText(n.ModelFilePath, c), DescribeMarsModel(m, QString(), QStringLiteral("'"), QString()),
                     fVBDataDefsMARS(n, m), fVBCalcBasisFuncionsMARS(m, m.InputNames), MarsCellFunctionText(function),
                     PrepareDataMacroText(int(m.InputNames.size()) + 1, f, m.InputNames, m.OutputName,
                                          QStringLiteral("MARS"), false)});
}

void FillNetworkWorkbook(WorkbookWriter& w, const ConverterNetwork& n, const VbTextContext& c,
                         const PredictionWorkbookNames& names) {
  const int k = n.InputCount;
  const bool cl = n.IsClassifier;
  const QString& f = names.function;
  const QString s1 = names.sheet1, s2 = names.sheet2, s3 = QString::fromLatin1(kInstructionsSheet);
  w.addWorksheet(s1);
  w.addWorksheet(s2);
  w.addWorksheet(s3);
  // Rows and columns from 0 here: the first sheet holds one case per row.
  for (int i = 1; i <= k; ++i) {
    w.setCell(s1, 0, i - 1, n.InputNames(i));
    w.setFormat(s1, 0, i - 1, kInputHeading);
    w.setCell(s1, 1, i - 1, 0);
  }
  w.setCell(s1, 0, k, "Modelled_" + n.OutputName);
  w.setFormat(s1, 0, k, kModelled);
  // The range runs from the nearest input back to the farthest. With three inputs the formula
  // stands in D2 and reads A2:C2. Being relative, the same text works in a lower row too. A
  // classifier's function takes a second argument: 1 for the modelled class, 2 for the strength.
  w.setFormula(s1, 1, k, "=" + f + "(RC[-1]:RC[-" + QString::number(k) + "]" + (cl ? ",1)" : ")"));
  if (cl) {
    w.setCell(s1, 0, k + 1, QStringLiteral("Strength"));
    w.setFormat(s1, 0, k + 1, kModelled);
    // One column further right, so both offsets grow by one and the range is still A2:C2 for three
    // inputs.
    w.setFormula(s1, 1, k + 1, "=" + f + "(RC[-2]:RC[-" + QString::number(k + 1) + "],2)");
  }
  w.autofitColumns(s1, 0, k + 1);

  // The second sheet: one input per row, the model under them.
  const QStringList heads = {"Inputs", "Value", "Min", "Max"};
  for (int col = 0; col < 4; ++col) w.setCell(s2, 0, col, heads[col]);
  for (int i = 1; i <= k; ++i) {
    w.setCell(s2, i, 0, n.InputNames(i));
    // A number, as on the first sheet: a text "0" is no value to compute with.
    w.setCell(s2, i, 1, 0);
    w.setFormat(s2, i, 1, kEntry);
    w.setCell(s2, i, 2, sheetNumber(n.InputSeenMin(i)));
    w.setCell(s2, i, 3, sheetNumber(n.InputSeenMax(i)));
  }
  // Row k + 1 stays empty between the inputs and the output block.
  w.setCell(s2, k + 2, 0, QStringLiteral("Output"));
  w.setCell(s2, k + 2, 1, QStringLiteral("Model"));
  w.setCell(s2, k + 3, 0, n.OutputName);
  // From row k + 3, three rows up is the last input and k + 2 rows up is the first. With three
  // inputs B7 reads B2:B4. Moving the output block means changing both offsets.
  w.setFormula(s2, k + 3, 1, "=" + f + "(R[-3]C:R[-" + QString::number(k + 2) + "]C" + (cl ? ",1)" : ")"));
  w.setFormat(s2, k + 3, 1, kModelled);
  if (cl) {
    w.setCell(s2, k + 3, 2, QStringLiteral("Strength"));
    // The strength stands two columns right of the entry values, hence C[-2].
    w.setFormula(s2, k + 3, 3, "=" + f + "(R[-3]C[-2]:R[-" + QString::number(k + 2) + "]C[-2],2)");
    w.setFormat(s2, k + 3, 3, kModelled);
  } else {
    // The output's range goes under the same Min and Max headings as those of the inputs.
    w.setCell(s2, k + 3, 2, sheetNumber(n.OutputSeenMin));
    w.setCell(s2, k + 3, 3, sheetNumber(n.OutputSeenMax));
  }
  w.autofitColumns(s2, 0, 3);
  w.setCell(s2, k + 5, 0, QString::fromLatin1(kMacroNotice));
  w.setFormat(s2, k + 5, 0, kNotice);

  w.setCell(s3, 0, 0, InstructionSheetText());
  w.setFormat(s3, 0, 0, CellFormat{0, 0, false, true});
  w.autofitColumns(s3, 0, 0);
  // The module must define the function under the very name that the formulas above call.
  w.setMacroModules({{names.module, VbaModule::Standard, NetworkWorkbookModuleText(n, c, f)}});
}

// Same layout as for a network, but without ranges or a strength. The count k comes from the MARS
// model's list, which starts at 0, so sheet row i takes name i - 1.
void FillMarsWorkbook(WorkbookWriter& w, const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c,
                      const PredictionWorkbookNames& names) {
  const int k = int(m.InputNames.size());
  const QString& f = names.function;
  const QString s1 = names.sheet1, s2 = names.sheet2, s3 = QString::fromLatin1(kInstructionsSheet);
  w.addWorksheet(s1);
  w.addWorksheet(s2);
  w.addWorksheet(s3);
  for (int i = 0; i < k; ++i) {
    w.setCell(s1, 0, i, m.InputNames[i]);
    w.setFormat(s1, 0, i, kInputHeading);
    w.setCell(s1, 1, i, 0);
  }
  w.setCell(s1, 0, k, "Modelled_" + m.OutputName);
  w.setFormat(s1, 0, k, kModelled);
  w.setFormula(s1, 1, k, "=" + f + "(RC[-1]:RC[-" + QString::number(k) + "])");
  w.autofitColumns(s1, 0, k);

  w.setCell(s2, 0, 0, QStringLiteral("Inputs"));
  w.setCell(s2, 0, 1, QStringLiteral("Value"));
  for (int i = 1; i <= k; ++i) {
    w.setCell(s2, i, 0, m.InputNames[i - 1]);
    w.setCell(s2, i, 1, 0);
    w.setFormat(s2, i, 1, kEntry);
  }
  w.setCell(s2, k + 2, 0, QStringLiteral("Output"));
  w.setCell(s2, k + 2, 1, "Modelled_" + m.OutputName);
  w.setCell(s2, k + 3, 0, m.OutputName);
  w.setFormula(s2, k + 3, 1, "=" + f + "(R[-3]C:R[-" + QString::number(k + 2) + "]C)");
  w.setFormat(s2, k + 3, 1, kModelled);
  w.autofitColumns(s2, 0, 3);
  w.setCell(s2, k + 5, 0, QString::fromLatin1(kMacroNotice));
  w.setFormat(s2, k + 5, 0, kNotice);

  w.setCell(s3, 0, 0, InstructionSheetText());
  w.setFormat(s3, 0, 0, CellFormat{0, 0, false, true});
  w.autofitColumns(s3, 0, 0);
  w.setMacroModules({{names.module, VbaModule::Standard, MarsWorkbookModuleText(n, m, c, f)}});
}

// The names follow the target path, so saving the same model under another file name also renames
// its cell function and sheets.
bool WriteNetworkWorkbook(const ConverterNetwork& n, const VbTextContext& c, const QString& path, QString* error) {
  WorkbookWriter w;
  FillNetworkWorkbook(w, n, c, predictionWorkbookNames(path));
  return w.save(path, error);
}

bool WriteMarsWorkbook(const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c, const QString& path,
                       QString* error) {
  WorkbookWriter w;
  FillMarsWorkbook(w, n, m, c, predictionWorkbookNames(path));
  return w.save(path, error);
}
