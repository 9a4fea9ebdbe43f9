#pragma once
// What the 3D viewer asks of the sub-population filter. The filter is one component that
// the classifier workbench, the score monitor and the viewer each carry on their own
// controls; the viewer reaches its instance only through this interface, made by the
// factory below inside the viewer's "Highlight Sub Population" frame: by default the shared
// filter's rows and counts; tests may install a filter of their own.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class QWidget;

// What the filter needs of the viewer window.
class ViewerFilterHost {
 public:
  virtual ~ViewerFilterHost() = default;
  virtual bool classMode() const = 0;  // the count boxes and the one-class warning depend on it
  virtual bool loading() const = 0;
  virtual void setLoading(bool on) = 0;
  // The filter's own count button, and a picked value while "Use Sub Pop" is ticked: the
  // points are built again when the filter changed.
  virtual void replotIfChanged() = 0;
  // "Use Sub Pop" was clicked: the next redraw applies the plot choice again.
  virtual void forcePlotChoice() = 0;
};

class ViewerSubPopFilter {
 public:
  virtual ~ViewerSubPopFilter() = default;
  // At window load: the field lists, the distinct-value tables and one count. False after
  // the filter has told the user "No Sub Pop".
  virtual bool setUpSubPopFilter() = 0;
  // Counts the records of the rows in force into the flags; false when a check or warning
  // refused the conditions (the filter has said why).
  virtual bool countSubPop(bool forceCount) = 0;
  // The record (1-based) is in the sub-population of the last count.
  virtual bool inSubPop(int32_t record) const = 0;
  // "Use Sub Pop" is ticked.
  virtual bool useSubPop() const = 0;
  // The filter may have changed since the points were last built.
  virtual bool subPopChanged() const = 0;
  virtual void setSubPopChanged(bool changed) = 0;
};

using ViewerFilterFactory = std::function<std::unique_ptr<ViewerSubPopFilter>(QWidget* frame, ViewerFilterHost& host)>;
// Installs the factory the viewer uses from its next window on; returns the previous one.
// An empty factory brings back the shared filter.
ViewerFilterFactory setViewerFilterFactory(ViewerFilterFactory factory);
std::unique_ptr<ViewerSubPopFilter> makeViewerFilter(QWidget* frame, ViewerFilterHost& host);

// The shared filter on the viewer's frame.
std::unique_ptr<ViewerSubPopFilter> makeSharedViewerFilter(QWidget* frame, ViewerFilterHost& host);

// A filter without condition rows ("Use Sub Pop" and the count button only), for tests
// that give the viewer a sub-population of their own.
class AllRecordsFilter : public ViewerSubPopFilter {
 public:
  AllRecordsFilter(QWidget* frame, ViewerFilterHost& host);
  bool setUpSubPopFilter() override;
  bool countSubPop(bool forceCount) override;
  bool inSubPop(int32_t record) const override;
  bool useSubPop() const override;
  bool subPopChanged() const override { return changed_; }
  void setSubPopChanged(bool changed) override { changed_ = changed; }

 protected:
  ViewerFilterHost& host() { return host_; }
  // Flags every record that is not excluded (the count without conditions).
  void flagAllRecords();
  std::vector<uint8_t> flags_;  // 1..PatternCount at [record - 1]

 private:
  ViewerFilterHost& host_;
  QCheckBox* chkUseSubPop_ = nullptr;
  QPushButton* cmdCount_ = nullptr;
  bool changed_ = true;
};
