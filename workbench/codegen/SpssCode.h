#pragma once
// The SPSS command syntax of recoding-only runs, logistic and neural models: the recoding,
// the scaling to -1..+1, the probability, EXECUTE and a SAVE OUTFILE of the source fields,
// the probability and the target.
#include "workbench/codegen/CodeContext.h"

#include <QString>

// A name SPSS can hold as a variable: a letter or @ # $ first, then letters, digits and
// . _ $ # @, at most 64 bytes, not ending in a period, not a reserved word.
bool isSpssName(const QString& name);

// A field whose name SPSS cannot hold is given a tidied name, unique in the syntax, and a
// comment names the original. Throws std::runtime_error for a table it cannot read.
QString buildSpssConversion(const CodeContext& c, bool normalise);

// The dispatcher's SPSS writer; a failure shows "Error in Sub GetSPSSConversion" with the
// description and gives "".
QString GetSPSSConversion(const CodeContext& c, bool normalise, bool, bool);
