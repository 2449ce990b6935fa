// The chart window: a chart of the table's selection in a window of its own,
// with a legend, zoom (mouse wheel, a dragged rectangle, + and -), pan
// (dragging with the right button, the arrow keys), and buttons that copy it
// as an image and save it as PNG, SVG or PDF.
#pragma once

#include <QChartView>
#include <QWidget>
#include <memory>

#include "platform/Chart.h"

namespace kestrin::qt {

// The Qt chart of a chart model: a line series per model series over the
// category positions (a bar set per series for a bar chart), the x axis
// labelled with the categories, a value axis at the left and, when a series
// asks for it, a second one at the right, each titled with its units.
std::unique_ptr<QChart> MakeChart(const TChartData& data);

// Whether the chart is drawn antialiased: up to 20,000 points. Beyond that
// the lines are dense enough that antialiasing only costs time.
bool Antialiased(const TChartData& data);

// A chart view that zooms with the wheel and pans with the right button.
class ZoomingChartView : public QChartView {
 public:
  explicit ZoomingChartView(QChart* chart, QWidget* parent = nullptr);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool panning_ = false;
  QPointF last_;
};

// Saves what the view shows as a PNG picture, an SVG drawing or a PDF page,
// by the file's extension, else by format ("png", "svg", "pdf"; PNG when
// neither says), adding the extension when the name has none. Returns the
// file written, or empty when it could not be written.
QString SaveChart(QChartView& view, QString file, const QString& format = "png");

// Opens a chart window (freed when closed) and returns it.
QWidget* ShowChartWindow(const TChartData& data, QWidget* parent);

}  // namespace kestrin::qt
