/*
 * Passes the engine's window calls to the installed TrainingUi, or to a recorder created on first
 * use when there is none. The recorder stores what it is told and hands out graph areas: a real
 * picture box where one is registered under the name, otherwise a recording area.
 */
#include "training/TrainingUi.h"

#include "platform/PictureBox.h"
#include "platform/modLocale.h"
#include "training/Network.h"

#include <cmath>

namespace {
TrainingUi* installed = nullptr;
RecordingTrainingUi& standIn() {
  static RecordingTrainingUi ui;
  return ui;
}
}  // namespace

TrainingUi& trainingUi() { return installed ? *installed : standIn(); }
void setTrainingUi(TrainingUi* ui) { installed = ui; }

void learningRateTextChanged(const QString& text) {
  const double value = LocaleVal(text);
  // Written as a negation so that NaN is turned away too; both rates then stay as they were. A
  // value of 0.5 gives 0.5 and 0.05.
  if (!(value > 0)) return;
  network().LearningRateWIH = value;
  network().LearningRateWHO = value / 10.0;
}

bool RecordingGraphArea::setScale(double x1, double y1, double x2, double y2) {
  // Refused scales are counted as well.
  ++scaleCalls;
  const Scale asked{x1, y1, x2, y2};
  if (x1 == x2 || y1 == y2 || !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) ||
      !std::isfinite(y2)) {
    refused.push_back(asked);
    return false;
  }
  scale = asked;
  return true;
}

void RecordingTrainingUi::setText(const QString& control, const QString& text) {
  texts[control] = text;
  textLog.push_back(control);
  if (control == QLatin1String("txtALR")) learningRateTextChanged(text);  // the box's Change event
}

GraphArea* RecordingTrainingUi::graphArea(const QString& pictureBox) {
  if (PictureBox* pic = pictures.value(pictureBox, nullptr)) {
    // Keyed by the picture, not the name, so two names for one picture share an area.
    auto& slot = pictureAreas_[pic];
    if (!slot) slot = makePictureGraphArea(pic);
    return slot.get();
  }
  return &area(pictureBox);
}

RecordingGraphArea& RecordingTrainingUi::area(const QString& pictureBox) {
  auto& slot = areas_[pictureBox];
  // The area is allocated separately, so references handed out stay valid when the hash grows.
  if (!slot) slot = std::make_shared<RecordingGraphArea>();
  return *slot;
}

void RecordingTrainingUi::plotGraph() {
  // Counted first, so onPlot sees its own redraw included.
  ++plots;
  if (onPlot) onPlot();
}

namespace {

class PictureGraphArea : public GraphArea {
 public:
  explicit PictureGraphArea(PictureBox* pic) : pic_(pic) {}
  bool setScale(double x1, double y1, double x2, double y2) override {
    // Turns the picture box's exception into the false that callers of setScale expect.
    try {
      pic_->Scale(x1, y1, x2, y2);
      return true;
    } catch (const PictureBoxError&) {
      return false;
    }
  }
  void setDrawWidth(int pixels) override { pic_->setDrawWidth(pixels); }
  void clear() override { pic_->Cls(); }
  double textWidth(const QString& text) const override { return pic_->TextWidth(text); }
  double textHeight(const QString& text) const override { return pic_->TextHeight(text); }

 private:
  PictureBox* pic_;
};

}  // namespace

std::shared_ptr<GraphArea> makePictureGraphArea(PictureBox* picture) {
  return std::make_shared<PictureGraphArea>(picture);
}
