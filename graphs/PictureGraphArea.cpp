/*
 * Adapts a PictureBox to the GraphArea interface and hands it out through a factory, so callers
 * never name the adapter class.
 */
#include "platform/PictureBox.h"
#include "training/TrainingUi.h"

namespace {

class PictureGraphArea : public GraphArea {
 public:
  explicit PictureGraphArea(PictureBox* pic) : pic_(pic) {}
  bool setScale(double x1, double y1, double x2, double y2) override {
    // A PictureBoxError becomes false, so callers test a result instead of catching.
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
  // Borrowed: nothing here deletes it, so it must outlive this object.
  PictureBox* pic_;
};

}  // namespace

std::shared_ptr<GraphArea> makePictureGraphArea(PictureBox* picture) {
  return std::make_shared<PictureGraphArea>(picture);
}
