#pragma once
// The Go button on the window: the build's options read from the controls once, the frame
// of the build (status panel, Stop / Exit, controls locked, pages), and what the build asks
// of the window while it runs. The build itself works on the state record.
#include <cstdint>
#include <functional>

class formRarorOze;

void cmdGo_Click(formRarorOze& w);
// True when the validation percentage typed may be used (always while frameRandom is
// hidden); a refusal says so in a box.
bool CheckValidationPercent(formRarorOze& w);
// Variables a trainer pass removes: 0 without automatic removal.
int32_t GetRemovePerPass(formRarorOze& w);
// The data-recoding window's build: the recoding code alone on the "Model Code" page.
void ShowRecodingCode(formRarorOze& w);

// One trainer pass on the window; done False asks for another pass.
using TrainerPass = std::function<void(formRarorOze&, int16_t kind, int16_t method, bool& done)>;
// The dispatcher's trainer loop on the window, its removal options read from the controls.
// Without a pass given, the window's backpropagation / BFGS pass.
bool RunTrainerLoop(formRarorOze& w, int16_t kind, bool readMethod, const TrainerPass& trainerPass = {});
