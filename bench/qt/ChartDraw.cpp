// bench_qt_chart: how long a chart of 10 series × 5,000 dates takes to build
// and draw. The series come from texts as a table holds them (one blank in
// fifty), are read into the chart model, given their axes (one series is a
// thousand times larger, so a second axis is used), turned into the Qt chart
// and drawn offscreen into a 1200 × 700 image, as the chart window draws it
// (so many points are drawn without antialiasing). Printed: the time per chart,
// its ratio to the goal of 100 ms, and its ratio to a baseline measured in
// the same run: the same points scaled by hand and drawn with
// QPainter::drawPolyline into the same image.
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Chart.h"
#include "host/qt/ChartWindow.h"

using namespace kestrin;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int kSeries = 10, kDates = 5000, kRuns = 10;
  const QSize size(1200, 700);

  // The table's texts: dates and figures as stored.
  std::vector<std::string> dates;
  std::vector<std::vector<std::string>> cells(kSeries);
  for (int d = 0; d < kDates; ++d) {
    dates.push_back(std::to_string(20000101 + d));
    for (int s = 0; s < kSeries; ++s) {
      const double v = (s == 9 ? 1000.0 : 1.0) *
                       (100 + s * 10 + 20 * std::sin(d * 0.01 * (s + 1)) + (d % 97) * 0.1);
      cells[static_cast<size_t>(s)].push_back(d % 50 == s ? "" : std::to_string(v));
    }
  }

  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  size_t points = 0;
  auto start = Clock::now();
  for (int run = 0; run < kRuns; ++run) {
    TChartData data;
    data.Title = "bench";
    data.Categories = dates;
    for (int s = 0; s < kSeries; ++s) {
      TChartSeries series;
      series.Name = "series " + std::to_string(s) + "(unit)";
      series.Unit = chart::UnitOfTitle(series.Name);
      const auto& texts = cells[static_cast<size_t>(s)];
      series.Points.reserve(texts.size());
      for (size_t k = 0; k < texts.size(); ++k)
        if (!texts[k].empty())
          series.Points.emplace_back(static_cast<int>(k), std::strtod(texts[k].c_str(), nullptr));
      data.Series.push_back(std::move(series));
    }
    chart::AssignAxes(data);
    points = 0;
    for (const auto& s : data.Series) points += s.Points.size();
    QGraphicsScene scene;
    QChart* chart = qt::MakeChart(data).release();
    scene.addItem(chart);  // the scene owns it
    chart->resize(size);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, qt::Antialiased(data));
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
  }
  const double perChart =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;

  // The baseline: the same points, scaled by hand, as polylines.
  start = Clock::now();
  for (int run = 0; run < kRuns; ++run) {
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int s = 0; s < kSeries; ++s) {
      const auto& texts = cells[static_cast<size_t>(s)];
      QPolygonF line;
      line.reserve(static_cast<qsizetype>(texts.size()));
      const double scale = s == 9 ? 1000.0 : 1.0;
      for (size_t k = 0; k < texts.size(); ++k)
        if (!texts[k].empty())
          line.append(
              QPointF(60 + k * (size.width() - 120.0) / kDates,
                      size.height() - 60 - std::strtod(texts[k].c_str(), nullptr) / scale * 2.5));
      painter.setPen(QPen(QColor::fromHsv(s * 36, 255, 200), 2));
      painter.drawPolyline(line);
    }
  }
  const double perBaseline =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;

  std::printf("chart of %d series x %d dates (%zu points), %d x %d image, %d runs\n", kSeries,
              kDates, points, size.width(), size.height(), kRuns);
  std::printf("  %.2f ms per chart built and drawn\n", perChart);
  std::printf("  ratio to the goal of 100 ms: %.3f\n", perChart / 100.0);
  std::printf(
      "  baseline, the same points drawn with QPainter::drawPolyline: %.2f ms; ratio %.2f\n",
      perBaseline, perChart / perBaseline);
  return perChart < 100.0 ? 0 : 1;
}
