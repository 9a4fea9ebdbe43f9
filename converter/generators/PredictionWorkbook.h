#pragma once
// The loaded model as a macro-enabled workbook (.xlsm) that computes the model itself: an
// entry sheet of one row per case, one of one row per input, the instruction sheet, and
// one macro module holding the whole model as a cell function. No spreadsheet program is
// driven; the workbook is written whole through a temporary name, or not at all.
#include "converter/core/ConverterModel.h"
#include "converter/core/ModuleMars.h"
#include "converter/generators/VbProject.h"

#include <QString>

class WorkbookWriter;

// The names one save path gives: the identifier, the module, the cell function and the two
// entry sheets. Module and function hold letters, digits and "_" only (the module at most
// 31 characters); sheet names hold none of []:*?/\ and at most 31 characters.
struct PredictionWorkbookNames {
  QString identifier, module, function, sheet1, sheet2;
};
PredictionWorkbookNames predictionWorkbookNames(const QString& savePath);
inline const char* const kInstructionsSheet = "Instructions";

// The whole macro module of each workbook, its pieces in order.
QString NetworkWorkbookModuleText(const ConverterNetwork& n, const VbTextContext& c, const QString& function);
QString MarsWorkbookModuleText(const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c,
                               const QString& function);

// The three sheets and the module, ready to save.
void FillNetworkWorkbook(WorkbookWriter& w, const ConverterNetwork& n, const VbTextContext& c,
                         const PredictionWorkbookNames& names);
void FillMarsWorkbook(WorkbookWriter& w, const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c,
                      const PredictionWorkbookNames& names);

// Writes the workbook at path; false with the reason, leaving any file there as it was.
bool WriteNetworkWorkbook(const ConverterNetwork& n, const VbTextContext& c, const QString& path, QString* error);
bool WriteMarsWorkbook(const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c, const QString& path,
                       QString* error);
