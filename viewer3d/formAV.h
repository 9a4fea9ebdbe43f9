/*
 * Declares one widget that owns the state shared by the steps of plotting: the point sets, the
 * heat data, four scene roots (one 3D, three projections) and the view settings. Four graph slots
 * tie together the pending flags, the placements, the roots and the controls that draw them. The
 * sub-population filter is a separate object that reaches the window through the ViewerFilterHost
 * overrides, which expose the loading flag and let the remembered plot kind be invalidated. The
 * public getters hand out this state by reference or value without computing anything.
 */
#pragma once
// The "3D Viewer" window: three fields of the loaded records as a 3D point cloud and as
// the x-y, x-z and y-z projections, by output class, with a sub-population highlighted.
// A top-level window (not inside the main window); while it is open the main window is
// minimised.
#include "platform/graph3d/Graph3D.h"
#include "viewer3d/AvHeat.h"
#include "viewer3d/AvLayout.h"
#include "viewer3d/AvPointSets.h"
#include "viewer3d/ViewerSubPop.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownButtons;
namespace graph3d {
class GraphView;
}

// QWidget has to stay the first base, because Qt's moc requires the QObject-derived class to come
// first in the list.
class formAV : public QWidget, public ViewerFilterHost {
  Q_OBJECT
 public:
  explicit formAV(QWidget* parent = nullptr);
  ~formAV() override;

  // Tests: the check that the graphs can be drawn, and the window minimised while the
  // viewer is open (the main window by default). Empty restores the default.
  static void setGraphControlCheck(std::function<bool()> check);
  static void setMainWindowForViewer(QWidget* window);

  // ViewerFilterHost
  bool classMode() const override { return classMode_; }
  bool loading() const override { return loading_; }
  // A plain flag, not a counter: after on, on, off it reads off, so nested loading sections must
  // restore the earlier value themselves.
  void setLoading(bool on) override { loading_ = on; }
  void replotIfChanged() override;
  // Overwrites the remembered kind with -99 and draws nothing. A later comparison with a kind such
  // as 0 or 2 then sees a difference, even if that same plot was showing before.
  void forcePlotChoice() override { shownPlotKind_ = -99; }

  // Read by tests and by the image copy.
  const PointSets& pointSets() const { return sets_; }
  // These getters return references to the members, so a caller that must keep a tree across a
  // rebuild should copy the shared_ptr. The const covers the pointer and not the Group behind it.
  // The pointer is null until a root has been assigned.
  const std::shared_ptr<graph3d::Group>& root3D() const { return root3D_; }
  const std::shared_ptr<graph3d::Group>& rootXY() const { return rootXY_; }
  const std::shared_ptr<graph3d::Group>& rootXZ() const { return rootXZ_; }
  const std::shared_ptr<graph3d::Group>& rootYZ() const { return rootYZ_; }
  const HeatData& heatData() const { return heat_; }
  const std::array<float, 3>& cameraViewpoint() const { return cameraViewpoint_; }
  int markerSize() const { return markerSize_; }
  double heatColourFactor() const { return heatColourFactor_; }
  int shownPlotKind() const { return shownPlotKind_; }
  // The slot is used directly as an array index with no range check, so it must lie in 0 to 3.
  bool pending(AvGraphSlot slot) const { return pending_[slot]; }
  // Dereferences filter_, so it must already be set; the reference lasts no longer than this
  // window.
  ViewerSubPopFilter& subPopFilter() { return *filter_; }

  void Form_Load();
  void setClassMode();
  void testGraphControls(bool& ok);
  void rebuildGraphs(bool keepView);
  void rebuildAfterFieldChange();
  void applyPlotChoice(int kind);
  void reapplyPlotChoice();
  void applyCheckedPlotChoice();
  void show3DPlot(bool show, const QString& plotName);
  void show2DPlot(bool show, const QString& plotName, const std::shared_ptr<graph3d::Group>& root,
                  graph3d::GraphView* control);
  // The result comes back through the argument; being const, the call leaves heatColourFactor_ as
  // it was.
  void getHeatColourFactor(double& factor) const;
  void applyMarkerSize(int size);
  void set3DMarkerSize(int size);
  void set2DMarkerSize(int size, const QString& plot1, const QString& plot2, const std::shared_ptr<graph3d::Group>& root,
                       graph3d::GraphView* control);
  bool isHeatChosen() const;
  bool heatDist() const;
  void setHeatData();
  void showHeatImageXY();
  void showHeatImageXZ();
  void showHeatImageYZ();
  void fitProjectionAspects();
  void buildDistributionSurface(bool keepView);

  void cmdCopy_Click();
  void cmdSave_Click();
  void CopyImage2d(const std::shared_ptr<graph3d::Group>& root);
  void CopyImage3d(const std::shared_ptr<graph3d::Group>& root);
  void SaveImage2d(const std::shared_ptr<graph3d::Group>& root);
  void SaveImage3d(const std::shared_ptr<graph3d::Group>& root);
  QString askImageFileName();

  void fillAxisFieldLists();
  void setRangeControls(int axis);
  // Both parameters are plain ints, field first and axis second, so swapped arguments compile
  // without complaint.
  void loadAxisRange(int field, int axis);
  void writeBound(int axis, double from, double to);
  void resetAxisRange(int axis);
  bool buildPointSets();

  void build3DGraph(bool keepView);
  void buildXYGraph();
  void buildXZGraph();
  void buildYZGraph();
  void saveViewpoint();
  void applyViewpoint();
  void setHomeViewpoint();
  void copyViewpointToGraph();
  void arrangeGraphs();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void connectControls();
  void unloadAfterFailedLoad();
  bool isPlaced(AvGraphSlot slot) const;
  // A twip is 1/1440 inch, so at 96 dots per inch one pixel is 15 twips and 800 pixels are 12000.
  int windowWidthTwips() const;
  int windowHeightTwips() const;
  graph3d::GraphView* control(AvGraphSlot slot) const;
  void build2DGraph(AvGraphSlot slot);
  void showHeatImage(AvGraphSlot slot);
  // Returns a reference to the shared_ptr itself, so assigning through it replaces the stored root
  // for that slot.
  std::shared_ptr<graph3d::Group>& rootOf(AvGraphSlot slot);
  void copyImage(const std::shared_ptr<graph3d::Group>& root);
  void saveImage(const std::shared_ptr<graph3d::Group>& root);
  void chkJitter_Click();
  void chkTransparency_Click();
  void UpDownHeatColour_Click();
  void UpDownMarkerSize_Click(bool up);
  void UpDownCamera_Click(int axis, bool up);
  void cmdMore_Click();

 public:
  // Controls by design name.
  QGroupBox *frameVars, *frameSubPop, *frameWhich, *framePlotWhich, *frameMarker, *frameViewPos, *frameCopy;
  // These raw pointers have no initialiser and must not be read before they are assigned.
  std::array<QComboBox*, 3> cmbXYZ;
  std::array<QLineEdit*, 3> txtFrom, txtTo;
  std::array<UpDownButtons*, 3> UpDownFrom, UpDownTo;
  std::array<QPushButton*, 3> cmdAll;
  std::array<QLabel*, 3> lblField;
  QLabel *lblX, *lblY, *Label1;
  QPushButton *cmdFilter, *cmdReplot, *cmdMore, *cmdOK;
  QCheckBox* chkTransparency;
  QCheckBox *chkClass, *chk3D;
  std::array<QRadioButton*, 5> optWhich;
  std::array<QRadioButton*, 4> optPlotWhich;
  QCheckBox* chkHeatDist;
  UpDownButtons* UpDownHeatColour;
  QCheckBox* chkJitter;
  UpDownButtons* UpDownMarkerSize;
  QLabel* lblSize;
  QPushButton* cmdViewHome;
  std::array<UpDownButtons*, 3> UpDownCamera;
  QPushButton *cmdCopy, *cmdSave;
  graph3d::GraphView *AvGraphCtl3D, *AvGraphCtlxy, *AvGraphCtlxz, *AvGraphCtlyz;
  QLabel *lblmX, *lblmY, *lblmZ, *lblmZ1;

 private:
  // Destroyed after the destructor body but before the QWidget base deletes its child widgets.
  // Being declared ahead of the point sets and roots, it also outlives them.
  std::unique_ptr<ViewerSubPopFilter> filter_;
  bool loaded_ = false;
  bool loading_ = false;
  bool classMode_ = false;
  bool jitterOn_ = false;
  bool jitterRunning_ = false;
  int markerSize_ = 3;
  double heatColourFactor_ = 0;
  int displayChoice_ = 0;
  bool allow3D_ = true;
  // Starts at -1, distinct from the -99 that forcePlotChoice stores.
  int shownPlotKind_ = -1;
  // What each range box was given by the window, and the exact bound behind that text.
  std::array<std::pair<QString, double>, 3> shownFrom_, shownTo_;
  Qt::WindowStates mainWindowState_ = Qt::WindowNoState;
  bool skipViewSave_ = true;
  std::array<float, 3> cameraViewpoint_{-4.0f, -3.0f, 2.0f};
  // The empty braces set all four flags to false; without them the values would be indeterminate.
  std::array<bool, 4> pending_{};
  std::array<TwipsRect, 4> graphPlaces_;
  PointSets sets_;
  HeatData heat_;
  std::shared_ptr<graph3d::Group> root3D_, rootXY_, rootXZ_, rootYZ_;
};
