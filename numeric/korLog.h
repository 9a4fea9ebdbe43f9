#pragma once
// Every export of korLog, by family. The main program includes this for the routines'
// types only: it binds them by name at run time (numeric/facade).
#include "numeric/Frame.h"
#include "numeric/Ranking.h"
#include "numeric/NetSteps.h"
#include "numeric/ColumnStats.h"
#include "numeric/Distributions.h"
#include "numeric/RSquared.h"
#include "numeric/Sets.h"
#include "numeric/LadFit.h"
#include "numeric/Gini.h"
#include "numeric/InformationValue.h"
#include "numeric/Recode.h"
#include "numeric/Cascade.h"
#include "numeric/TurningPoint.h"
#include "numeric/Logistic.h"
