#pragma once
// The graph control: shows one graph of a root group through its own camera. The graph's
// camera seeds the control's when the graph path is set; a mouse drag orbits the eye about
// the origin (z up). Nothing is drawn until updateGraph() after a change of the data.
#include "platform/graph3d/Graph3D.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>

namespace graph3d {

class GraphView : public QWidget {
  Q_OBJECT
 public:
  explicit GraphView(QWidget* parent = nullptr);

  void setRoot(std::shared_ptr<Group> root);
  const std::shared_ptr<Group>& root() const { return root_; }
  // "graph:/name"; raises Error for a path that names no graph of the root.
  void setGraphPath(const QString& path);
  QString graphPath() const { return path_; }
  Camera& camera() { return camera_; }
  // Draws the current data (the control's Update).
  void updateGraph();
  void setBorderVisible(bool visible);
  bool borderVisible() const { return borderVisible_; }
  // What the control shows now, at its own size (empty before the first update).
  const QImage& shownImage() const { return shown_; }
  // Renders the graph at any size through the control's camera.
  QImage render(int width, int height) const;

 signals:
  void cameraMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const Graph* graph() const;
  std::shared_ptr<Group> root_;
  QString path_;
  Camera camera_;
  bool borderVisible_ = true;
  bool dirty_ = false;
  QImage shown_;
  QPoint dragFrom_;
  bool dragging_ = false;
};

}  // namespace graph3d
