/*
 * Builds the Visual Basic source text, and one plain instruction text, that go with a converted
 * model in a spreadsheet. The data macro cleans the function name in the caller's variable and
 * writes formulas that call it, so the cell function has to be generated from the same cleaned
 * name. The cell functions read their cells by position, which is why the macro first brings the
 * columns into the model's input order. The generated procedures call one another by fixed
 * spellings, so a rename in one text has to be made in the others.
 */
#include "converter/generators/ModuleXLTidy.h"

#include "converter/generators/VbMarsProject.h"
#include "platform/LineBreak.h"

namespace {
// Makes a Visual Basic string literal: a quote inside the text is doubled, so a"b comes out as
// "a""b". The work is done on a copy because replace changes the string it is called on.
QString dq(const QString& text) {
  QString t = text;
  return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
}  // namespace

// Characters are replaced before the first one is tested, so "-lead" becomes "_lead" and then
// "A_lead". An empty name stays empty, and different names can end up equal: "a-b" and "a+b" both
// give "a_b".
QString CleanMacroName(QString& name) {
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    // ASCII ranges are tested rather than Unicode letter classes, so an accented letter is
    // replaced too.
    const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    if (!kept) c = QLatin1Char('_');
  }
  // The macro language's names start with a letter.
  if (!name.isEmpty() && ((name.at(0).unicode() >= '0' && name.at(0).unicode() <= '9') || name.at(0) == QLatin1Char('_')))
    name.prepend(QLatin1Char('A'));
  return name;
}

// Starts with "x" and grows by one letter until no name matches. With x, XX and Y required, "x"
// and "xx" are taken and "xxx" is returned. The loop ends because a finite list cannot hold a
// match for every length.
QString UnrequiredColumnFlag(const QStringList& requiredNames) {
  QString flag = QStringLiteral("x");
  while (requiredNames.contains(flag, Qt::CaseInsensitive)) flag += QLatin1Char('x');
  return flag;
}

// count has to be inputNames.size() + 1: it sizes the macro's arrays, the inputs fill places 1 to
// count - 1 and the output takes place count. With a smaller count the generated assignments would
// run past the arrays' bounds.
QString PrepareDataMacroText(int count, QString& functionName, const QStringList& inputNames, const QString& outputName,
                             const QString& kindWord, bool classifier) {
  CleanMacroName(functionName);
  const QString n = QString::number(count);
  const QString rule = QStringLiteral("'---------------------------------------");
  // The Part's flag "x" would delete an input named x.
  const QString flag = dq(UnrequiredColumnFlag(QStringList(inputNames) << outputName));
  // The macro's steps have a fixed order. The check fills ColumnNumbers with positions that hold
  // until a column is deleted, so flagging comes before deletion; reordering then looks the
  // columns up by name again. A missing variable and a refusal by the user both still reach
  // GracefulExit, which turns screen updating back on.
  QStringList l = {
      rule,
      "'everything below here is to do with preparing the XL data...",
      rule,
      "Public Sub PrepareDataForPredictions()",
      QString(),
      "Const NumberOfInputsPlusOutput As Integer = " + n,
      "Const MaxColsToSearch As Integer = 200",
      "Const FunctionName  As String = " + dq(functionName),
      QString(),
      "Dim ColumnNumbers(1 To NumberOfInputsPlusOutput) As Integer",
      "Dim RequiredVariables(1 To NumberOfInputsPlusOutput) As String",
      QString(),
      "    Call SetRequiredVariableNames(RequiredVariables())",
      QString(),
      "    Application.ScreenUpdating = False",
      QString(),
      "    If CheckToSeeIfVariablesAreThereAndGetColumnNumbers(Application.ActiveSheet, RequiredVariables(), "
      "ColumnNumbers(), MaxColsToSearch) = False Then",
      "        GoTo GracefulExit",
      "    End If",
      QString(),
      "    If OKToDelete = True Then",
      "        Call FlagUnrequiredColumns(Application.ActiveSheet, ColumnNumbers(), " + flag + ", MaxColsToSearch)",
      "        Call DeleteUnrequiredColumns(Application.ActiveSheet, " + flag + ", MaxColsToSearch)",
      "        Call ReorderColumns(Application.ActiveSheet, RequiredVariables(), MaxColsToSearch)",
      "        Call InsertFormula(Application.ActiveSheet, RequiredVariables(), NumberOfInputsPlusOutput - 1, FunctionName)",
      "    End If",
      QString(),
      "GracefulExit:",
      QString(),
      "    Application.ScreenUpdating = True",
      QString(),
      "End Sub",
      QString(),
      "Private Function SetRequiredVariableNames(RequiredVariables() As String)",
      QString(),
      "Dim i As Integer",
      QString(),
  };
  for (int i = 0; i < inputNames.size(); ++i)
    l << "      RequiredVariables(" + QString::number(i + 1) + ") = " + dq(inputNames[i]);
  // The output sits in the last place, and the later procedures recognise it by
  // UBound(RequiredVariables).
  l << "      RequiredVariables(" + n + ") = " + dq(outputName) +
           " 'existing output - doesn't need to be there - but if it is we keep it!";
  l << QString() << "End Function" << QString();
  // A Visual Basic For loop that runs to its end leaves its counter one past the limit, so j = 201
  // after 200 columns means that the name was not found. That is an error for an input but not for
  // the output, whose column number then stays 0 and matches no column.
  l << "Private Function CheckToSeeIfVariablesAreThereAndGetColumnNumbers(thisSheet As Worksheet, RequiredVariables() As "
       "String, ColumnNumbers() As Integer, MaxColsToSearch As Integer) As Boolean"
    << QString() << "Dim i As Integer" << "Dim j As Integer" << "Dim bOK As Boolean" << "Dim MissingVariables As String"
    << QString() << "    bOK = True"
    // Closed here: a module read from its source text is not completed by an editor.
    << "    MissingVariables = \"\"" << QString()
    << "    For i = LBound(RequiredVariables) To UBound(RequiredVariables)" << "        For j = 1 To MaxColsToSearch"
    << "            If LCase(thisSheet.Cells(1, j)) = LCase(RequiredVariables(i)) Then"
    << "                ColumnNumbers(i) = j" << "                Exit For" << "            End If" << "        Next j"
    << QString() << "        If j = MaxColsToSearch + 1 And i <> UBound(RequiredVariables) Then"
    << "            bOK = False" << "            MissingVariables = MissingVariables & \" \" & RequiredVariables(i)"
    << "        End If" << "    Next i" << QString() << "    If bOK = False Then"
    << "    MsgBox \"Can't find the required variables;\" & vbCrLf & MissingVariables" << "    End If" << QString()
    << "    CheckToSeeIfVariablesAreThereAndGetColumnNumbers = bOK" << QString() << "End Function" << QString();
  // The check stores the first match for a name, so a second column with the same header is not in
  // ColumnNumbers and gets the flag as well.
  l << "Private Sub FlagUnrequiredColumns(thisSheet As Worksheet, ColumnNumbers() As Integer, flag As String, "
       "MaxColsToSearch As Integer)"
    << QString() << "Dim i As Integer" << "Dim j As Integer" << "Dim f As Boolean" << QString()
    << "    For i = 1 To MaxColsToSearch" << "        f = False"
    << "        For j = LBound(ColumnNumbers) To UBound(ColumnNumbers)" << "            If i = ColumnNumbers(j) Then"
    << "                f = True" << "                Exit For" << "            End If" << "        Next j"
    << "        If f = False Then thisSheet.Cells(1, i) = flag" << "    Next i" << QString() << "End Sub" << QString();
  // Runs from right to left because a deletion moves the later columns one place to the left.
  // Going forwards with columns 3 and 4 flagged, deleting 3 would put the old column 4 in place 3
  // and the loop would step past it.
  l << "Private Sub DeleteUnrequiredColumns(thisSheet As Worksheet, flag As String, MaxColsToSearch As Integer)"
    << QString() << "    Dim i As Integer" << QString() << "    For i = MaxColsToSearch To 1 Step -1"
    << "        If thisSheet.Cells(1, i) = flag Then thisSheet.Columns(i).Delete" << "    Next i" << QString()
    << "End Sub" << QString();
  // Inputs are moved to the front from the last to the first, so the first input ends up leftmost
  // and the output, which is not moved, ends behind them. A sheet with A, B, C as inputs and the
  // columns C, Y, A, B stays the same for C, becomes B, C, Y, A for B and then A, B, C, Y for A.
  l << "Private Sub ReorderColumns(thisSheet As Worksheet, RequiredVariables() As String, MaxColsToSearch As Integer)"
    << QString() << "Dim i As Integer" << "Dim j As Integer" << QString()
    << "    For i = UBound(RequiredVariables) - 1 To LBound(RequiredVariables) Step -1"
    << "        thisSheet.Columns(1).Insert" << "        For j = 1 To MaxColsToSearch"
    << "           If LCase(thisSheet.Cells(1, j)) = LCase(RequiredVariables(i)) Then"
    << "                thisSheet.Columns(j).Cut" << "                thisSheet.Columns(1).Select"
    << "                thisSheet.Paste" << "                thisSheet.Columns(j).Delete" << "                Exit For"
    << "            End If" << "        Next j" << QString() << "    Next i" << QString() << "End Sub" << QString();
  // The MARS cell function takes the range alone, so its formula must not pass a second argument,
  // whatever the classifier flag says.
  const bool twoColumns = classifier && kindWord != QLatin1String("MARS");
  // UBound(RequiredVariables) is the first column after the inputs, 4 for three inputs. Inserting
  // there pushes an existing output column to the right.
  l << "Private Sub InsertFormula(thisSheet As Worksheet, RequiredVariables() As String, NumberOfInputs As Integer, "
       "FunctionName As String)"
    << QString() << "    thisSheet.Columns(UBound(RequiredVariables)).Insert"
    << "    thisSheet.Cells(1, (UBound(RequiredVariables))) = \"Modelled_\" & RequiredVariables(UBound(RequiredVariables))";
  if (!twoColumns) {
    // The reference is relative, so the formula can be copied down. With three inputs the cell in
    // column 4 gets RC[-3]:RC[-1], columns 1 to 3 of its own row.
    l << "    thisSheet.Cells(2, UBound(RequiredVariables)).FormulaR1C1 = \"=\" & FunctionName & \"(RC[-\" & "
         "NumberOfInputs & \"]:RC[-1])\"";
  } else {
    // The second argument selects the class (1) or the strength (2). The strength cell stands one
    // column further right, so for three inputs its range is RC[-4]:RC[-2], again columns 1 to 3.
    // Visual Basic adds before it joins with &, so NumberOfInputs + 1 needs no brackets.
    l << "    thisSheet.Cells(2, UBound(RequiredVariables)).FormulaR1C1 = \"=\" & FunctionName & \"(RC[-\" & "
         "NumberOfInputs & \"]:RC[-1],1)\""
      << "    thisSheet.Columns(UBound(RequiredVariables) + 1).Insert "
      << "    thisSheet.Cells(1, (UBound(RequiredVariables) + 1)) = \"Strength\""
      << "    thisSheet.Cells(2, UBound(RequiredVariables) + 1).FormulaR1C1 = \"=\" & FunctionName & \"(RC[-\" & "
         "NumberOfInputs + 1 & \"]:RC[-2],2)\"";
  }
  l << QString() << "End Sub" << QString();
  l << "Private Function OKToDelete() As Boolean" << QString() << "    Dim response" << QString()
    << "    response = MsgBox(\"OK to delete some columns from this spreadsheet (if there are unrequired fields)?\", "
       "vbYesNo + vbQuestion)"
    << QString() << "    If response = vbYes Then" << "        OKToDelete = True" << "    Else"
    << "        OKToDelete = False" << "    End If" << QString() << "End Function";
  QString text;
  // The line break goes in front of each line, so the text starts with one and ends without one.
  for (const QString& line : l) text += kCrLf + line;
  return text;
}

// The macro named in step 2 must match the Public Sub that PrepareDataMacroText writes.
QString InstructionSheetText() {
  const QStringList l = {
      "You can use the two sheets created to enter data and the model will automatically be calculated",
      "Do not re-arrange the column order - the field names must stay in the postion they are originally produced",
      QString(),
      "If you have original data that includes extra fields and the data is not in the specified column order, then "
      "there is a macro you can run to organise your data for you!",
      "1 - paste your data into a new sheet",
      "2 - while this sheet is active, run the macro 'PrepareDataForPredictions'",
      "    (tools>>macro>>macros)",
      "   This will order the columns in the correct order, delete unrequired columns and insert the model equation "
      "formula on the first line.",
      "   Copy this formula cell and drag down to automatically produce modelled values for the whole spreadsheet.",
  };
  return l.join(QLatin1Char('\n'));
}

// inputWarnings derives its label cells from these two constants. DataRead stands at module level
// and starts as False in Visual Basic, which makes the first call of the cell function load the
// weights.
QString SheetConstantsText() {
  const QStringList l = {"'these next two constants represent the cell location of the input data",
                         "'if the cells are moved then change these two constants to represent the new location",
                         "Const dataCol As Integer = 2",
                         "Const firstRow As Integer = 2",
                         QString(),
                         "dim DataRead as boolean",
                         QString()};
  return l.join(kCrLf) + kCrLf;
}

// functionName is used as it stands, in the head and as the variable that receives the result, so
// it must already be a valid identifier. SetModelValues, calcNet and normalise are called here but
// have to come from other sections of the module.
QString CellFunctionText(const QString& functionName, bool classifier) {
  const QString& f = functionName;
  QStringList l = {
      "Public Function " + f + (classifier ? "(rCells As Range, X as Integer) As Variant" : "(rCells As Range) As Variant"),
      QString(),
      kTab + "'This function 'lies' under the cell that displays the modelled value",
      kTab + "'It is 'fired' every time an input value changes and focus is moved away from that cell",
      kTab + "'The model is calculated and returned to the modelled value cell",
      QString(),
      kTab + "'the first time we need to read in all the weights - this only needs to happen once",
      kTab + "If DataRead = False Then",
      kTab + "  Call SetModelValues",
      kTab + "  DataRead = True",
      kTab + "End If",
      QString(),
      kTab + "Call ReadInputValues(rCells)",
      QString(),
      kTab + "Call calcNet",
  };
  // Written as a Visual Basic comment, so the check is off until someone removes the apostrophe. A
  // classifier does not get the line because RangeWarningsText writes no outputWarning for it.
  if (!classifier) l << kTab + "'Call outputWarning(KorvalenPrediction)";
  l << QString() << kTab + "'The function returns the modelled value";
  if (classifier) {
    l << QString() << kTab + "If X=1 then" << kTab + "  " + f + " = KorvalenPrediction" << kTab + "Else"
      << kTab + "  " + f + " = conf" << kTab + "End If";
  } else {
    l << kTab + f + " = KorvalenPrediction";
  }
  // Cells are stored in the order of the range, so cell i must belong to model input i. After the
  // loop the element at inppb is set to a constant 1 instead of a sheet value. Visual Basic
  // ignores letter case, so inpval and inpVal are one variable.
  l << QString() << "End Function" << QString() << QString() << QString() << "Private Sub ReadInputValues(rCells as Range)"
    << QString() << kTab + "'This routine reads the data from the sheet" << kTab + "Dim rRange as Range"
    << kTab + "Dim i as Integer" << kTab + "i = 1" << kTab + "For Each rRange in rCells" << kTab + "  inpval(i) = rRange"
    << kTab + "  inpval(i) = normalise(inpVal(i),i)" << kTab + "  'Call inputWarnings(inpVal(i),i)" << kTab + "  i = i + 1"
    << kTab + "Next rRange" << kTab + "inpVal(inppb) = 1" << QString() << "End Sub" << QString();
  QString text;
  for (const QString& line : l) text += kCrLf + line;
  return text + kCrLf;
}

// A value equal to a limit gives no message. The label is read from the column before dataCol:
// with both constants at 2, input 3 has its label in row 3 + 2 - 1 = 4, column 1.
QString RangeWarningsText(bool classifier) {
  const QString beware = QStringLiteral(",vbCritical,\"Beware!\"");
  QStringList l = {
      "Private Sub inputWarnings(myVal As Double, myIndex as Integer)",
      QString(),
      kTab + "If myVal < minSeen(myIndex) then",
      kTab + kTab + "MsgBox \"Value for \" & Cells(myIndex + firstRow - 1, dataCol - 1).Value & \" is smaller than experienced "
                  "during the creation of the model!\"" + beware,
      kTab + "ElseIf myVal > maxSeen(myIndex) then",
      kTab + kTab + "MsgBox \"Value for \" & Cells(myIndex + firstRow - 1, dataCol - 1).Value & \" is larger than experienced "
                  "during the creation of the model!\"" + beware,
      kTab + "End If",
      QString(),
      "End Sub",
      QString(),
  };
  if (!classifier) {
    l << QString() << "Private Sub outputWarning(myVal As Double)" << QString() << kTab + "If myVal < minSeenOut then"
      << kTab + kTab + "MsgBox \"Warning - modelled value is smaller than experienced during the creation of the model!\"" + beware
      << kTab + "ElseIf myVal > maxSeenOut then"
      << kTab + kTab + "MsgBox \"Warning - modelled value is larger than experienced during the creation of the model!\"" + beware
      << kTab + "End If" << QString() << "End Sub" << QString();
  }
  QString text;
  for (const QString& line : l) text += kCrLf + line;
  return text;
}

// The apostrophe makes a comment up to the end of the line, so modelFilePath must not contain a
// line break. The date comes from the context and not from the clock, so the same input gives the
// same text.
QString MarsModuleHeaderText(const QString& modelFilePath, const VbTextContext& c) {
  const QStringList l = {
      QStringLiteral("'This file was generated by the Korvalen Development Kit - Version %1.%2").arg(c.majorVersion).arg(c.minorVersion),
      "'" + c.makerWebAddress,
      QString(),
      "'MARS rules file: " + modelFilePath,
      "'this file created: " + VbDateText(c.now),
      QString(),
  };
  return l.join(kCrLf) + kCrLf;
}

// The inputs are stored unscaled, in contrast to the network's version. A null cell is stored as 0
// with its flag set, so the flag is what tells it from a real 0. The flag is also written as FALSE
// for a filled cell, because a value from an earlier call would otherwise remain.
QString MarsCellFunctionText(const QString& functionName) {
  const QStringList l = {
      "Public Function " + functionName + "(rCells As Range) As Variant",
      QString(),
      kTab + "'This function 'lies' under the cell that displays the modelled value",
      kTab + "'It is 'fired' every time an input value changes and focus is moved away from that cell",
      kTab + "'The modelled value is calculated and returned to the prediction cell",
      QString(),
      kTab + "'the first time we need to read in all the weights - this only needs to happen once",
      kTab + "Call ReadInputValues(rCells)",
      QString(),
      kTab + "Call calcBasisFunctions",
      QString(),
      kTab + "'The function returns the modelled value",
      kTab + functionName + " = calcEquation",
      QString(),
      "End Function",
      QString(),
      QString(),
      QString(),
      "Private Sub ReadInputValues(rCells as Range)",
      QString(),
      kTab + "'This routine reads the data from the sheet",
      kTab + "Dim rRange as Range",
      kTab + "Dim i as Integer",
      kTab + "i = 1",
      kTab + "For Each rRange in rCells",
      kTab + "  If RepresentsNull(rRange) = TRUE THEN",
      kTab + "    inpValRepresentsNull(i) = TRUE",
      kTab + "    inpVal(i) = 0",
      kTab + "  Else",
      kTab + "    inpValRepresentsNull(i) = FALSE",
      kTab + "    inpval(i) = rRange",
      kTab + "  End If",
      kTab + "  i = i + 1",
      kTab + "Next rRange",
      QString(),
      "End Sub",
      QString(),
  };
  QString text;
  for (const QString& line : l) text += kCrLf + line;
  // ReadInputValues calls RepresentsNull, so that function's text is added to the same section.
  return text + fWriteRepresentsNull();
}
