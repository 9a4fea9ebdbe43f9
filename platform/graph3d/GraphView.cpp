/*
 * Shows one graph of a shared Group as a cached image: setRoot picks the group, then setGraphPath
 * the graph, then updateGraph draws it, and painting copies that image without drawing the graph
 * again. Drags turn the view's own copy of the camera and redraw, leaving the graph's camera as it
 * was.
 */
#include "platform/graph3d/GraphView.h"

#include "platform/graph3d/Graph3DRender.h"

#include <QMouseEvent>
#include <QPainter>

namespace graph3d {

GraphView::GraphView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void GraphView::setRoot(std::shared_ptr<Group> root) {
  root_ = std::move(root);
  path_.clear();
  shown_ = QImage();
}

// The name is checked before anything is assigned, so a failed call keeps the old path and camera.
void GraphView::setGraphPath(const QString& path) {
  const QString name = graphNameFromPath(path);
  if (!root_ || !root_->findGraph(name)) throw Error(QStringLiteral("Graph %1 not found").arg(name));
  path_ = path;
  camera_ = root_->findGraph(name)->camera;
}

const Graph* GraphView::graph() const {
  if (!root_ || path_.isEmpty()) return nullptr;
  return root_->findGraph(graphNameFromPath(path_));
}

// If drawing raises Error, the last image stays and dirty_ remains true.
void GraphView::updateGraph() {
  dirty_ = true;
  if (graph()) shown_ = render(std::max(1, width()), std::max(1, height()));
  else shown_ = QImage();
  dirty_ = false;
  update();
}

void GraphView::setBorderVisible(bool visible) {
  borderVisible_ = visible;
  update();
}

QImage GraphView::render(int width, int height) const {
  const Graph* g = graph();
  if (!g) {
    QImage blank(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    return blank;
  }
  return renderToImage(*root_, *g, camera_, width, height);
}

void GraphView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Qt does not clear the background under WA_OpaquePaintEvent, so either branch has to cover the
  // whole widget.
  if (!shown_.isNull() && shown_.size() == size()) painter.drawImage(0, 0, shown_);
  else painter.fillRect(rect(), Qt::white);
  if (borderVisible_) {
    painter.setPen(QColor(100, 100, 100));
    // The outline is drawn one pixel beyond the rectangle's size, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void GraphView::resizeEvent(QResizeEvent*) {
  // A graph already shown is drawn again at the new size.
  if (!shown_.isNull()) {
    try {
      shown_ = render(std::max(1, width()), std::max(1, height()));
    } catch (const Error&) {
      shown_ = QImage();
    }
  }
}

void GraphView::mousePressEvent(QMouseEvent* event) {
  const Graph* g = graph();
  if (event->button() != Qt::LeftButton || !g || !g->is3D()) return;
  dragging_ = true;
  dragFrom_ = event->position().toPoint();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  // Only the step since the last event counts: 30 pixels right give a yaw of -0.3 radians.
  const QPoint moved = at - dragFrom_;
  dragFrom_ = at;
  // Dragging right turns the scene right: the eye goes the other way round.
  orbit(camera_, -moved.x() * 0.01, moved.y() * 0.01);
  try {
    updateGraph();
  } catch (const Error&) {
  }
  emit cameraMoved();
}

void GraphView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace graph3d
