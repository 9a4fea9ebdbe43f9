#pragma once
// Graph tests: demo patterns loaded and trained a little, real picture boxes in the recording
// window, and a drawing step that prepares, scales and plots one graph kind as the
// dispatcher does.
#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "training/TrainingUi.h"

#include <QRectF>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <memory>

class GraphFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  // Credit table as a classifier (4 inputs), or housing as a regression (5 inputs); every
  // fifth pattern tests. `passes` training passes, then an evaluation.
  void loadCredit(int patterns, int passes);
  void loadHousing(int patterns, int passes);

  // The picture box of that name, 480 x 320 pixels, registered with the window.
  PictureBox& picture(const QString& name);
  // Evaluates the network for the kind (unless told not to), prepares the plot data, scales
  // and plots.
  void draw(const QString& kind, bool evaluate = true);
  // Keeps the picture as a PNG beside the test executable, for people to look at.
  void save(PictureBox& pic, const QString& fileName);

  // Pixels of the picture inside a box given in user units whose colour is not `background`.
  static int inkWithin(PictureBox& pic, double x1, double y1, double x2, double y2, long background);
  // Some pixel within `radius` pixels of the user point has exactly that colour.
  static bool colourNear(PictureBox& pic, double x, double y, long colour, int radius = 1);
  // Pixels of exactly that colour anywhere in the picture.
  static int pixelsOf(PictureBox& pic, long colour);

  void tick(const char* box, bool on) { ui.setChecked(QLatin1String(box), on); }

  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
  std::map<QString, std::unique_ptr<PictureBox>> pictures;
};
