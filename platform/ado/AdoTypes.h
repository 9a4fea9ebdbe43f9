#pragma once
// Type numbers and conventions of the data-access layer, as the workbench's code tests them:
// column types are ADO DataTypeEnum values, dates travel as day numbers (days since
// 30 December 1899, the time of day as the fraction), and Boolean true reads as -1.
#include <QDateTime>
#include <QString>

namespace ado {

enum DataType : int {
  adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6,
  adDate = 7, adBSTR = 8, adBoolean = 11, adVariant = 12, adDecimal = 14, adTinyInt = 16,
  adUnsignedTinyInt = 17, adUnsignedSmallInt = 18, adUnsignedInt = 19, adBigInt = 20,
  adUnsignedBigInt = 21, adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130,
  adNumeric = 131, adDBDate = 133, adDBTime = 134, adDBTimeStamp = 135, adVarChar = 200,
  adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203, adVarBinary = 204,
  adLongVarBinary = 205,
};

// Schema rowsets of Connection::openSchema.
enum SchemaKind : int { adSchemaColumns = 4, adSchemaTables = 20 };

bool isIntegerType(int type);
bool isDateTimeType(int type);   // adDate, adDBDate, adDBTime, adDBTimeStamp
bool isTextType(int type);

// Day numbers: 0 = 1899-12-30 00:00, 1.5 = 1899-12-31 12:00.
double dayNumberFromDateTime(const QDateTime& when);
// Invalid for NaN, infinities and days more than a million years from 1899.
QDateTime dateTimeFromDayNumber(double day);
// The classic date range: 1 January 100 to 31 December 9999 (day numbers -657434 to
// 2958465.99...); false also for NaN and infinities.
bool isDayNumberInRange(double day);
double dayNumberFromDate(int year, int month, int day);
// Reads "2020-01-31", "2020/01/31", "2020-01-31 12:30[:45[.123]]" and "2020-01-31T12:30:45".
bool parseIsoDateTime(const char* text, size_t length, double* day);

}  // namespace ado
