#pragma once
// The procedures that the numeric libraries call with a progress counter while a
// workbench build runs. Each shows the counter in a text box of the workbench window;
// ProgressRecode and ProgressSvm also carry the user's request to abandon a build back to
// the library through the counter.
#include <cstdint>

extern "C" {
void ProgressBuildStep(int32_t* counter);
void ProgressRecode(int32_t* counter);
void ProgressSvm(int32_t* counter);
void ProgressRarorOzeTrain(int32_t* counter);
void ProgressRarorOzeValid(int32_t* counter);
void ProgressRarorOzeTest(int32_t* counter);
void ProgressRarorOzeNeuron(int32_t* counter);
}

// A procedure called for an algorithm it does not serve says so once ("GHPROC3" or
// "GHPROC4"); the workbench calls this when a build starts so that the next build may
// say it again.
void ResetProgressMessages();
