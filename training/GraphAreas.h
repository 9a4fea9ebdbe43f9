#pragma once
// The graph dispatcher's preparations: which zoom buttons are offered, the ranges of the
// plotted data, and per graph kind how its picture box is cleared and scaled.
#include "platform/VbArray.h"

#include <stdexcept>

// A scale the picture box refused where the design leaves the failure to the dispatcher.
class GraphScaleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void SetZoomButtons();
void CalcComponentPlotData(int32_t first, int32_t last);
void SetUpGraphAreas();
void OrderZoomEnds(bool forward, int32_t a, int32_t& left, int32_t b, int32_t& right);
void RestoreZoomRange();
void GetWeightRange(double& minW, double& minO, int16_t first, int16_t last, int16_t rows, const Array2<double>& W,
                    const Array1<double>& O, double& scaleW, double& scaleO);
