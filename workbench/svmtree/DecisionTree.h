#pragma once
// The decision tree of the workbench: breadth-first growth on the best information value of
// each node's training members, two-way splits by the sign of the split input's weight of
// evidence, the children's conditions as display and SQL text, the leaf strings and the
// pruning levels. Engine code over one tree record; the window, the interactive choice
// dialog and the ring display are reached through TreeWindow.
#include "platform/VbArray.h"
#include "platform/ado/SqlText.h"

#include <QString>
#include <cstdint>

class BinningWindow;

// The grown tree. Per-node tables run 1..node count, node 1 the root; children of node n are
// c - 1 (negative weight of evidence) and c (zero or positive), c the node count after the split.
struct DecisionTree {
  Array1<QString> TreeNodePaths;       // "1", "1,3", "1,3,7"
  Array1<VbBool> TreeNodeTerminal;
  Array2<int32_t> TreeClassCounts;     // (1 true / 2 other, node), training members
  Array2<int32_t> TreeClassCountsVal;  // the same on the validation side, when there is one
  Array1<QString> TreeNodeRules;       // condition inside the parent, display text
  Array1<QString> TreeNodeSQL;         // the same as SQL
  bool TreeHasValidation = false;
  Array1<QString> TreeMasterStrings;   // leaf strings of the grown tree, from 1
  Array1<QString> TreeShownStrings;    // leaf strings the display draws
  // Pruning: (node, level) True when the node is a leaf or inside a cut subtree at that level.
  Array2<VbBool> TreePruningLevels;
  int32_t TreePruningLevel = 1;
  Array1<VbBool> TreePrunedTerminal;
  int32_t PruningMin = 1, PruningMax = 1, PruningValue = 1;  // UpDown_TreePruning
  // Build-time node data: parent, split input, the information value that justified the split.
  Array1<int32_t> NodeParent;
  Array1<QString> NodeSplitInput;
  Array1<double> NodeSplitValue;
  // Each training record's deepest node (1..record count, 0 outside the training part): a
  // record's leaf once the tree is grown.
  Array1<int32_t> TreeRecordNodes;

  int32_t nodeCount() const { return TreeNodePaths.empty() ? 0 : static_cast<int32_t>(TreeNodePaths.ubound()); }
  void clear();
};

DecisionTree& decisionTree();

// What the ring display implements (TreeRings); tests record the calls instead.
class TreeDisplay {
 public:
  virtual ~TreeDisplay() = default;
  virtual void clearPictures() {}
  // Draws the training (validation false) or validation rings of the shown strings.
  virtual void drawRings(const DecisionTree&, bool /*validation*/) {}
  virtual void drawNodeStrengthBox(double /*position*/) {}
  // Results tab, tree page; frameTreeVal / PicTreeRingsVal shown only with a validation set.
  virtual void showTreePage(bool /*withValidation*/) {}
  // Redraws at the current sizes, no node selected, the usage hint in the rules box.
  virtual void refresh(const DecisionTree&) {}
};

// The tree's options, read from the controls once when the build starts.
struct TreeOptions {
  int speed = 0;                // optTreeSpeed index 0..2
  bool interactive = false;     // chkManualPSpline ticked
  double requiredIV = 0.001;    // txtginidecrease1, as GetTreeRequiredIV corrects it
  int32_t minClassCount = 100;  // vaSpreadMaxLogIter, default 100, at least 1
};

// The workbench window as the build sees it.
class TreeWindow {
 public:
  virtual ~TreeWindow() = default;
  virtual BinningWindow& binning() = 0;
  virtual bool validationOn() = 0;       // RandomTestShareOn or SubPopIsTestSet
  virtual Array2<int32_t>& trainFlags() = 0;
  virtual Array2<int32_t>& testFlags() = 0;
  virtual bool isAnyMarkerCategorical() = 0;
  virtual bool isMarkerCategorical(const QString& name) = 0;
  virtual QString markerCategoryText(int32_t code, const QString& marker) = 0;
  virtual bool recodeTextFields() = 0;
  // The sub-population filter as a SQL condition ("" when no filter is in use).
  virtual QString subPopFilterSql() = 0;
  // formManualSpline, modal: ManualChoiceFlag is set before; the answer is in ChosenVariable
  // and ChosenVariableIV.
  virtual void showManualChoice() = 0;
  virtual Array1<int32_t>& autoBinCounts() = 0;
  virtual TreeDisplay& display() = 0;
};

// Grows the tree into t; every outcome other than a complete tree has been told the user.
// The build holds each node's members as lists; afterwards the window's membership matrices
// hold one column per node (training, and validation with a validation part) when that
// takes at most 64 MB each, else their first column only.
void BuildDecisionTreeRun(TreeWindow& w, DecisionTree& t, const TreeOptions& options);

// Members of one node column: output above 0 true, else other.
void Tree_countSubPopPats(int32_t node, int32_t& trueCount, int32_t& otherCount, int32_t& total,
                         const Array2<int32_t>& membership);
// Leaf strings of the grown tree, depth-first, each as long as the deepest path.
void Tree_masterStrings(const Array1<QString>& paths, const Array1<VbBool>& terminal, Array1<QString>& strings);
// Corrects the required-IV text as the box is to keep it ("0.5" not numeric, "0.1" below 0,
// "10" above 10) and gives its value.
double GetTreeRequiredIV(QString& text);
void GetTreeUsageHint(QString& hint);

// Split values per pattern (1..PatternCount) of the chosen input's bins; True when the node's
// training members get both signs. Each pattern's sign matches the condition it meets in the
// texts Tree_extractRules writes.
bool Tree_addWOE(TreeWindow& w, int32_t node, const Array2<double>& data, Array1<double>& splitValues,
                 int32_t input, const Array1<double>& positions, const Array1<double>& woe, const QString& name);
// Children c - 1 and c of node: c = nodes + 2 (nodes -1: the matrix's column count); the
// matrices may be left wider than c.
bool Tree_FlagNewSubPops(TreeWindow& w, const Array1<double>& splitValues, int32_t node, bool validation,
                         int64_t nodes = -1);
// Writes entries c - 1 and c of both text tables.
void Tree_extractRules(TreeWindow& w, int32_t node, Array1<QString>& rules, Array1<QString>& sql, int32_t input,
                       const Array1<double>& positions, const Array1<double>& woe, const QString& name,
                       const Array2<double>& data);

// Pruning.
void Tree_createPruningOrder(DecisionTree& t);
void tree_Prune(TreeWindow& w, DecisionTree& t, int32_t level);
void UpDown_TreePruning_Change(TreeWindow& w, DecisionTree& t, int32_t value);
void Tree_ClipMasterStrings(const Array1<VbBool>& cut, const Array1<QString>& master, Array1<QString>& shown);
void Tree_Clip1(int32_t node, Array1<QString>& strings);
void RefreshTreeDisplay(TreeWindow& w, const DecisionTree& t);

// SQL pieces: names through ado::sqlIdentifier (as written when plain and no keyword, else
// double-quoted); a text literal in single quotes with quotes doubled.
QString sqlTextLiteral(const QString& text);
// A -1..1 value of data field `field` in field units as scaleup writes it, with "." as separator.
QString sqlFieldNumber(double value, int32_t field);
