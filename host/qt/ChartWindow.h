// The chart window: a chart of the table's selection in a window of its own.
// Its title names what is plotted; each panel (one per unit when the series
// are of several) has value axes with the unit written across the top of the
// axis and figures with thousands separators, a legend with the series' whole
// names at its right and colours that do not repeat among twelve series.
// Zoom (mouse wheel, a dragged rectangle, + and -), pan (dragging with the
// right button, the arrow keys), and buttons that copy it as an image and
// save it as PNG, SVG or PDF.
#pragma once

#include <QChartView>
#include <QColor>
#include <QWidget>
#include <memory>

#include "platform/Chart.h"

namespace kestrin::qt {

// The colour of the k-th series: twelve colours that tell apart, then again.
QColor SeriesColour(int k);

// A value as an axis shows it: thousands separators, as many decimals as the
// axis's step needs (none for a whole step), never a trailing ".0".
QString AxisFigure(double value, double step);

// The Qt chart of one panel of a chart model: a line series per model series
// over the category positions (a bar set per series for a bar chart), the x
// axis labelled with the categories, a value axis at the left and, when a
// series of the panel asks for it, a second one at the right.
std::unique_ptr<QChart> MakeChart(const TChartData& data, int panel = 0);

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

// What a chart window shows of a chart: the title ("ChartTitle"), the note
// when there is one ("ChartNote") and the panels ("ChartPanel1", …) in a grid.
QWidget* MakeChartArea(const TChartData& data, QWidget* parent = nullptr);

// Saves what the chart area shows as a PNG picture, an SVG drawing or a PDF
// page, by the file's extension, else by format ("png", "svg", "pdf"; PNG
// when neither says), adding the extension when the name has none. Returns
// the file written, or empty when it could not be written.
QString SaveChart(QWidget& area, QString file, const QString& format = "png");

// Opens a chart window (freed when closed) and returns it. Its buttons speak
// the chart's language. The library that holds the chart window
// (libKQtCharts.so) exports it as KestrinShowChartWindow for the desktop,
// which loads it on its first chart (OpenChartWindow in Presenter.cpp).
QWidget* ShowChartWindow(const TChartData& data, QWidget* parent);

}  // namespace kestrin::qt
