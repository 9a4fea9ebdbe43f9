#pragma once
// The SVM option page of the workbench window: its controls inside frameSVM (made once per
// window), its lists, the rules that show and hide controls, and the one-cell readers. All
// window code, in SvmOptionPageWindow.cpp.
#include "workbench/svmtree/SvmOptions.h"

#include <cstdint>

class Grid;
class QWidget;

// Makes the page's controls inside the window's frameSVM unless they exist.
void buildSvmOptionPage(QWidget& window);
void FillSvmOptionLists(QWidget& window);
void cmbSVM_Tnorm_Click(QWidget& window);
void cmbSVM_errEstimate_Click(QWidget& window);
void cmbSVM_Kernel_Click(QWidget& window);
void chkSVM_ASearch_Click(QWidget& window);
void chkSVM_GSearch_Click(QWidget& window);
void chkSVM_PSearch_Click(QWidget& window);
void UpdateSvmSearchControls(QWidget& window);

void ReadSvmIntegerCell(Grid& cell, int32_t fallback, int32_t minimum, int32_t maximum, int32_t& value);
void ReadSvmDoubleCell(Grid& cell, double fallback, double minimum, double maximum, double& value);

// The page's controls as values, and the cells (and a refused memory choice) written back.
SvmPageState readSvmPage(QWidget& window);
void writeBackSvmPage(QWidget& window, const SvmPageState& page);
