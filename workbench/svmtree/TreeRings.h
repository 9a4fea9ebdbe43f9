#pragma once
// The tree page's ring display: each data set's tree as concentric rings of pie segments
// coloured by how far a node's class mix departs from the population's, node selection by
// click, the node-strength gauge that greys out nodes below a lift, and the rules and lift
// reports in the rules box. The node arithmetic and list handling work without widgets.
#include "platform/VbArray.h"
#include "workbench/svmtree/DecisionTree.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class PictureBox;
class RichText;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;
class QWidget;
class formRarorOze;

// ---- Ring helpers, shared by the page's display ------------------------------------
inline constexpr double kRingPi = 3.14159265358979;
inline const QString kRingCrLf = QStringLiteral("\r\n");
inline const QString kRingTab = QStringLiteral("\t");
// Nearest whole number, halves to the even neighbour; the integer half of a rounded size.
long ringRound(double v);
long ringHalf(double v);
// The numbers of a leaf string; 0 for an element that is no number.
std::vector<int32_t> ringElements(const QString& s);
// The levels of the shown leaf strings (all of one length).
int ringLevels(const Array1<QString>& shown);
// The shortest decimal text in the user's decimal separator.
QString ringShortest(double v);
// The last node number of a path, 0 for none.
int32_t ringLastNode(const QString& path);

// ---- Drawing primitives --------------------------------------------------------------
// One segment of the rings between two angle fractions (0 at three o'clock, growing
// clockwise on screen) with radius fraction of the ring unit; ring False for the root disc.
void DrawRingSegment(PictureBox& picture, double radiusFraction, double startFraction, double endFraction,
                     long colour, bool ring, bool hatched);
// The black triangle beside the gauge at position 0 (top) .. 1 (bottom); clears the strip.
void DrawStrengthPointer(PictureBox& picture, double position, bool pointsLeft);
// Radians; raises std::overflow_error outside -1..1.
double ArcSin(double x);
double RadiansToDegrees(double x);
double ArcSinDegrees(double x);

// ---- Node arithmetic -----------------------------------------------------------------
struct TreeNodeMix {
  int32_t total = 0;        // row 1 + row 2 of the node
  double share = 0;         // of the set's root total; 0 for an empty set
  double p1 = 0, p2 = 0;    // class shares inside the node, 0 when it is empty
  double p1r = 0, p2r = 0;  // the root's
  int32_t strength = 0;     // 0 population mix .. 255 one class only
  int side = 1;             // +1 red side (p1 <= p1r), -1 blue side
  long colour = 0;          // packed RGB
  int32_t signedStrength() const { return side * strength; }
};
TreeNodeMix treeNodeMix(const Array2<int32_t>& counts, int32_t node);
// L(s) from the training counts' root shares.
void Tree_GetLiftFromTemperature(int16_t position, double& lift, const Array2<int32_t>& counts);

// ---- Click mapping -------------------------------------------------------------------
// A click at (X, Y) on a picture of this scale size: its distance from the centre in units
// of the rings' radius, and its angle as a fraction of a turn (three o'clock is 1, growing
// clockwise on screen); 0 and 0 at the centre.
void treeClickPoint(double scaleWidth, double scaleHeight, double X, double Y, double& radius, double& angleFraction);
void Tree_getClickPoint(PictureBox& picture, double X, double Y, double& radius, double& angleFraction);
void Tree_roundUpRad(QString& path, const Array1<QString>& shown, const Array2<int32_t>& counts, double radius,
                     double angleFraction, double& ringRadius);
void Tree_getPerc(const Array1<QString>& shown, const Array2<int32_t>& counts, const QString& path,
                  double& angleFraction);

// ---- Node lists ----------------------------------------------------------------------
void Tree_getCommonNodes(const QString& a, const QString& b, QString& result);
void Tree_SortString(const QString& list, QString& result);
// The listed nodes less those lying below another listed node (by their paths).
QStringList treeOutermostNodes(const QString& list, const Array1<QString>& paths);

// ---- Texts ---------------------------------------------------------------------------
// Class values of the output (FieldMax / FieldMin at BiasIndex) as shortest decimal text.
QString treeTrueClassText();
QString treeOtherClassText();
QString GetTreeNodeLiftText(int16_t node, const Array2<int32_t>& counts, int16_t& side);
QString GetTreeNodeLiftReport(const DecisionTree& t, int16_t node);
// The gauge's summary first line for a position and its lift.
QString treeGaugeLiftText(int16_t position, double lift);

// ---- The page ------------------------------------------------------------------------
struct TreePageControls {
  QWidget* window = nullptr;
  PictureBox* rings[2] = {};     // PicTreeRings, PicTreeRingsVal
  PictureBox* strength[3] = {};  // picTree_NodeStrength 0 .. 2
  RichText* rules = nullptr;
  RichText* temp[2] = {};
  QLineEdit* liftDisplay = nullptr;
  QComboBox* codeFormat = nullptr;
  QPushButton* treeVars = nullptr;
  QRadioButton* optRules[2] = {};
  QGroupBox* frameVal = nullptr;
  QSpinBox* upDown = nullptr;
  QSpinBox* pruning = nullptr;
};

// Draws on the page's controls and answers their events; lives as a child of the window.
class TreeRingDisplay : public QObject, public TreeDisplay {
 public:
  TreeRingDisplay(const TreePageControls& page, QObject* parent);

  void clearPictures() override;
  void drawRings(const DecisionTree& t, bool validation) override;
  void drawNodeStrengthBox(double position) override;
  void showTreePage(bool withValidation) override;
  void refresh(const DecisionTree& t) override;

  void Tree_DoDrawCheese(QString& result, const QString& title, PictureBox& picture, const Array2<int32_t>& counts,
                         const Array1<QString>& shown, double clickRadius, double clickAngle, int16_t threshold);
  void tree_c(int16_t which, double X, double Y);
  void Tree_setMouse(PictureBox& picture, double X, double Y);
  void Tree_MarkNodeStrength(const QString& path, const Array2<int32_t>& counts, PictureBox& strip, bool pointsLeft);
  void ShowTreeNodeRules(RichText& box, const QString& path);
  void WriteTreeNodeRules(RichText& box, const QString& path, const Array1<QString>& conditions,
                          const QString& separator, const QString& joiner);
  void Tree_DrawNodeStrengthBox(int16_t position);
  void Tree_NodeStrength(int16_t position);
  void getRulesForTheseNodes(const QString& list, double lift, RichText& output, RichText& scratch, bool bothSets);
  void optRules_Click(int index);
  void picTree_NodeStrength_MouseDown(int index, double X, double Y);
  void UpDown_Tree_Change();
  void ringsMouseDown(int which, double X, double Y);
  // The rules box follows a change of format at once: the node or gauge report shown is
  // written again in the format now chosen.
  void codeFormatChanged();

  const TreePageControls& page() const { return page_; }

 private:
  const DecisionTree& tree() const;
  TreePageControls page_;
  const DecisionTree* tree_ = nullptr;
  // What the rules box shows, so that a change of format can write it again.
  enum class Shown { Hint, Node, Gauge };
  Shown shown_ = Shown::Hint;
  QString shownPath_;
  int16_t shownStrength_ = 0;
  QString shownText_;  // as written: text put in by others (the tree's variables) stays
};

// The display of the window's tree page, made on first use.
TreeRingDisplay& treeRingDisplayOf(formRarorOze& w);
