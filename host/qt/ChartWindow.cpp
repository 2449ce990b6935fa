// The chart window and the Qt chart of a chart model.
#include "host/qt/ChartWindow.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>

#include "host/qt/Help.h"

namespace kestrin::qt {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// About eight labels along a long x axis, at evenly spread categories.
QCategoryAxis* CategoryLabels(const std::vector<std::string>& categories) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int n = static_cast<int>(categories.size());
  const int step = std::max(1, (n + 7) / 8);
  for (int k = 0; k < n; k += step) axis->append(Q(categories[static_cast<size_t>(k)]), k);
  axis->setRange(0, std::max(1, n - 1));
  return axis;
}

// The range of the values of the series on one axis, widened a little.
void FitRange(QValueAxis* axis, const TChartData& data, bool second, bool fromZero) {
  double lo = fromZero ? 0 : 1e300, hi = fromZero ? 0 : -1e300;
  for (const auto& s : data.Series)
    if (s.SecondAxis == second)
      for (const auto& p : s.Points) {
        lo = std::min(lo, p.second);
        hi = std::max(hi, p.second);
      }
  if (lo > hi) lo = 0, hi = 1;
  const double pad = hi > lo ? (hi - lo) * 0.05 : 1;
  axis->setRange(fromZero && lo >= 0 ? 0 : lo - pad, hi + pad);
  axis->applyNiceNumbers();
}

}  // namespace

bool Antialiased(const TChartData& data) {
  size_t points = 0;
  for (const auto& s : data.Series) points += s.Points.size();
  return points <= 20000;
}

std::unique_ptr<QChart> MakeChart(const TChartData& data) {
  auto chart = std::make_unique<QChart>();
  chart->setTitle(Q(data.Title));
  chart->legend()->setVisible(true);
  chart->legend()->setAlignment(Qt::AlignBottom);
  const bool bars = data.Kind == TChartData::TKind::Bar;
  const bool twoAxes = data.HasSecondAxis();

  auto* left = new QValueAxis;
  left->setTitleText(Q(data.LeftUnit));
  FitRange(left, data, false, bars);
  chart->addAxis(left, Qt::AlignLeft);
  QValueAxis* right = nullptr;
  if (twoAxes) {
    right = new QValueAxis;
    right->setTitleText(Q(data.RightUnit));
    FitRange(right, data, true, bars);
    chart->addAxis(right, Qt::AlignRight);
  }

  if (bars) {
    auto* x = new QBarCategoryAxis;
    QStringList labels;
    for (const auto& c : data.Categories) labels << Q(c);
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    // One bar series per axis; a blank has no bar.
    for (bool second : {false, true}) {
      if (second && !twoAxes) break;
      auto* series = new QBarSeries;
      for (const auto& s : data.Series) {
        if (s.SecondAxis != second) continue;
        auto* set = new QBarSet(Q(s.Name));
        QList<qreal> values(static_cast<qsizetype>(data.Categories.size()), 0);
        for (const auto& [k, v] : s.Points) values[k] = v;
        set->append(values);
        series->append(set);
      }
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(second ? right : left);
    }
    return chart;
  }

  QCategoryAxis* x = CategoryLabels(data.Categories);
  chart->addAxis(x, Qt::AlignBottom);
  for (const auto& s : data.Series) {
    auto* series = new QLineSeries;
    series->setName(Q(s.Name) + (s.SecondAxis && twoAxes ? " →" : ""));
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(s.Points.size()));
    for (const auto& [k, v] : s.Points) points.append(QPointF(k, v));
    series->replace(points);
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(s.SecondAxis ? right : left);
  }
  return chart;
}

ZoomingChartView::ZoomingChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRubberBand(QChartView::RectangleRubberBand);
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::StrongFocus);
}

void ZoomingChartView::wheelEvent(QWheelEvent* e) {
  chart()->zoom(e->angleDelta().y() > 0 ? 1.25 : 0.8);
  e->accept();
}

void ZoomingChartView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    panning_ = true;
    last_ = e->position();
    e->accept();
    return;
  }
  QChartView::mousePressEvent(e);
}

void ZoomingChartView::mouseMoveEvent(QMouseEvent* e) {
  if (panning_) {
    const QPointF d = e->position() - last_;
    chart()->scroll(-d.x(), d.y());
    last_ = e->position();
    e->accept();
    return;
  }
  QChartView::mouseMoveEvent(e);
}

void ZoomingChartView::mouseReleaseEvent(QMouseEvent* e) {
  if (panning_ && e->button() == Qt::RightButton) {
    panning_ = false;
    e->accept();
    return;
  }
  QChartView::mouseReleaseEvent(e);
}

void ZoomingChartView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      chart()->zoomIn();
      break;
    case Qt::Key_Minus:
      chart()->zoomOut();
      break;
    case Qt::Key_0:
      chart()->zoomReset();
      break;
    case Qt::Key_Left:
      chart()->scroll(-20, 0);
      break;
    case Qt::Key_Right:
      chart()->scroll(20, 0);
      break;
    case Qt::Key_Up:
      chart()->scroll(0, 20);
      break;
    case Qt::Key_Down:
      chart()->scroll(0, -20);
      break;
    default:
      QChartView::keyPressEvent(e);
      return;
  }
  e->accept();
}

QString SaveChart(QChartView& view, QString file, const QString& format) {
  QString kind = format;
  for (const char* ext : {"png", "svg", "pdf"})
    if (file.endsWith(QString(".") + ext, Qt::CaseInsensitive)) kind = ext;
  if (kind != "svg" && kind != "pdf") kind = "png";
  if (!file.endsWith("." + kind, Qt::CaseInsensitive)) file += "." + kind;
  if (kind == "png") return view.grab().save(file, "PNG") ? file : QString();
  if (kind == "svg") {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(view.size());
    svg.setViewBox(view.rect());
    svg.setTitle(view.chart()->title());
    QPainter painter;
    if (!painter.begin(&svg)) return QString();
    view.render(&painter);
    return painter.end() ? file : QString();
  }
  QPdfWriter writer(file);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&writer)) return QString();
  view.render(&painter);
  return painter.end() ? file : QString();
}

QWidget* ShowChartWindow(const TChartData& data, QWidget* parent) {
  auto* window = new QWidget(parent, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(Q(data.Title));
  window->resize(800, 520);
  auto* view = new ZoomingChartView(MakeChart(data).release(), window);
  view->setRenderHint(QPainter::Antialiasing, Antialiased(data));

  const bool chinese = ChineseMode();
  auto* copy = new QPushButton(chinese ? "複製圖片" : "Copy image", window);
  auto* save = new QPushButton(chinese ? "存檔..." : "Save...", window);
  auto* reset = new QPushButton(chinese ? "還原縮放" : "Reset zoom", window);
  copy->setObjectName("btnCopyChart");
  save->setObjectName("btnSaveChart");
  reset->setObjectName("btnResetZoom");
  QObject::connect(copy, &QPushButton::clicked, view,
                   [view] { QApplication::clipboard()->setPixmap(view->grab()); });
  QObject::connect(reset, &QPushButton::clicked, view, [view] { view->chart()->zoomReset(); });
  QObject::connect(save, &QPushButton::clicked, view, [view, window, chinese] {
    QString filter;
    const QString file =
        QFileDialog::getSaveFileName(window, chinese ? "存檔" : "Save", QString(),
                                     "PNG (*.png);;SVG (*.svg);;PDF (*.pdf)", &filter);
    if (file.isEmpty()) return;
    const QString saved = SaveChart(*view, file, filter.left(3).toLower());
    if (saved.isEmpty())
      QMessageBox::warning(window, window->windowTitle(),
                           (chinese ? "無法寫入 " : "Cannot write ") + file);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy);
  buttons->addWidget(save);
  buttons->addWidget(reset);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(view, 1);
  layout->addLayout(buttons);
  window->show();
  return window;
}

}  // namespace kestrin::qt
