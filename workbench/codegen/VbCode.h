#pragma once
// The Visual Basic module of a recoding-only run, a logistic, neural or SVM model: module
// declarations, Sub Doit, Sub SetData (the record's values, recoded and scaled) and the
// model's procedure, in the VB2005 or the VB6/VBA dialect.
#include "workbench/codegen/CodeContext.h"

#include <QString>

// A name Visual Basic can hold as a variable: a letter first, then letters, digits and
// "_", not a keyword.
bool isVbName(const QString& name);

// A field whose name Visual Basic cannot hold is given a tidied name, unique in the module,
// and a comment names the original. Throws std::runtime_error for a table it cannot read.
QString buildVbConversion(const CodeContext& c, bool normalise, bool vb6);

// The dispatcher's VB writer; a failure shows "Error in Sub GetVBConversion" with the
// description and gives "".
QString GetVBConversion(const CodeContext& c, bool normalise, bool, bool, bool vb6);
