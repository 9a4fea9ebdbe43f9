#pragma once
#include "workbench/engine/Chart.h"

#include <QString>
