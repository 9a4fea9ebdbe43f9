#include "svm/korSVM.h"

KORSVM_API int32_t svmdlltest() { return 99; }
