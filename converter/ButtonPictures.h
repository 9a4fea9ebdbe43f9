#pragma once
// The pictures of the control panel's buttons, drawn here rather than shipped as files.
#include <QIcon>

enum class ButtonPicture { LoadModel, Arrow, Workbook, Project, WebPage, Syntax, Sql };
QIcon buttonPicture(ButtonPicture picture);
