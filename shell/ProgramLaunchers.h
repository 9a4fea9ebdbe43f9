#pragma once
// Starting the model converter and the maker's two sibling tools from the program folder.
// Each is started with an argument list, never a command string, and is not waited for.
#include "platform/ProgramStarter.h"

#include <QString>

void LaunchModelConverter();
void LaunchToolCollection();
void LaunchFrequencyTool();

// The program file names in the program folder.
QString modelConverterPath();
QString toolCollectionPath();
QString frequencyToolPath();
