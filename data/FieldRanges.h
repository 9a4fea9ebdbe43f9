#pragma once
// The field ranges the load scales with: MAX/MIN queries over a block of fields at a time, a
// field on its own where its block is refused (or the ranges kept
// from the previous query when the field-selection window reloads after dropping useless
// fields), the checks for empty and constant columns, the model's ranges in predict mode.
#include "platform/VbArray.h"

#include <QVariant>
#include <vector>

// Per field i = 0..NumInputs (the inputs, then the output): minimum, maximum as the
// database returned them, and whether the field could only be read as a bit field.
struct FieldRangeResults {
  Array1<QVariant> minima, maxima;
  Array1<VbBool> isBit;
};

bool MaxMin1(FieldRangeResults& results);
bool MaxMinPrevious(FieldRangeResults& results);

// The range phase that starts the record reader: fills FieldMin, FieldMax and
// UselessColumnIndex (and the training ranges in predict mode). False with LoadFailed set
// when the load must stop. rangeFromRecords(c) comes back true for a column whose minimum
// or maximum the database gave as text (text compares letter by letter, and a text cell
// in a number column makes it the maximum): its range is taken over the loaded records.
bool readFieldRanges(std::vector<bool>& rangeFromRecords);

// A range value as a number: numbers, Booleans (-1/0), dates as day numbers, texts that
// read as a number or a date. False for NULL and other texts.
bool rangeValueAsNumber(const QVariant& value, double* number);
