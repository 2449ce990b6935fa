// The chart window and the Qt chart of a chart model.
#include "host/qt/ChartWindow.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QClipboard>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace kestrin::qt {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Labels the x axis at evenly spread categories of the range on show, as
// many as fit the plot's width whole (a label is never cut short).
void LabelCategoryAxis(QCategoryAxis* axis, const QStringList& categories, double plotWidth) {
  // Labels from an earlier layout are removed first, since this runs again on every layout, zoom
  // and pan. first and last are the whole category positions inside the range on show; the 1e-9
  // tolerance keeps a bound such as 2.0000000001 from dropping category 2 through rounding.
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  const int n = static_cast<int>(categories.size());
  if (n == 0) return;
  const int first = std::clamp(static_cast<int>(std::ceil(axis->min() - 1e-9)), 0, n - 1);
  const int last = std::clamp(static_cast<int>(std::floor(axis->max() + 1e-9)), first, n - 1);
  const QFontMetrics fm(axis->labelsFont());
  int widest = 1;
  for (int k = first; k <= last; ++k)
    widest = std::max(widest, fm.horizontalAdvance(categories[k]));
  // Each label is given its widest text plus 16 pixels, and step is the shown count divided by
  // fit, rounded up. For categories 0 to 99 with a widest label of 64 pixels on an 800-pixel plot,
  // fit is 800 / 80 = 10 and step is (99 + 10) / 10 = 10, giving labels at 0, 10, …, 90.
  const int fit = std::max(1, static_cast<int>(plotWidth / (widest + 16)));
  const int step = std::max(1, (last - first + fit) / fit);
  axis->setStartValue(first - 0.5);
  for (int k = first; k <= last; k += step) axis->append(categories[k], k);
}

// The x axis of a line chart: its categories at the positions 0 … n − 1,
// labelled anew when the plot is laid out, zoomed or panned.
QCategoryAxis* CategoryAxis(QChart* chart, const std::vector<std::string>& categories) {
  // The range is at least 0 to 1, so a single category still gives the axis a nonzero span.
  // relabel keeps its own copy of the texts and is connected with the axis as context, so the
  // connections end with the axis.
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  QStringList texts;
  for (const auto& c : categories) texts << Q(c);
  axis->setRange(0, std::max<qsizetype>(1, texts.size() - 1));
  auto relabel = [chart, axis, texts] {
    LabelCategoryAxis(axis, texts, chart->plotArea().width());
  };
  QObject::connect(chart, &QChart::plotAreaChanged, axis, relabel);
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, relabel);
  relabel();
  return axis;
}

// A round step that cuts a span into about five parts.
double NiceStep(double span) {
  // The step is 1, 2, 5 or 10 times the power of ten at or below a fifth of the span. For a span
  // of 730, raw is 146, magnitude 100 and norm 1.46, giving 100; for 37, norm is 7.4 and the step
  // is 10. A span that is not positive and finite gets 1.
  if (!(span > 0) || !std::isfinite(span)) return 1;
  const double raw = span / 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  return (norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10) * magnitude;
}

// Labels a value axis at the round steps of its range, the figures with
// separators; labelled again whenever the range changes (zoom and pan).
void LabelValueAxis(QCategoryAxis* axis) {
  const double lo = axis->min(), hi = axis->max();
  const double step = NiceStep(hi - lo);
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  axis->setStartValue(lo);
  // Labels run from the first multiple of step at or above lo up to hi, with a small tolerance so
  // a bound that is a multiple only up to rounding is still labelled. lo 0 and hi 500 with step
  // 100 give six labels.
  for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
    // A value within a billionth of a step of zero is written as exactly 0, so no tiny remainder
    // shows as a figure.
    const double at = std::abs(v) < step * 1e-9 ? 0 : v;
    axis->append(AxisFigure(at, step), at);
  }
}

// A value axis ranged to the values of the panel's series on one side, at
// round steps; a bar chart's axis includes zero.
QCategoryAxis* ValueAxis(const TChartData& data, int panel, bool second, bool fromZero) {
  // lo and hi start past any real value; with no points on this side they stay crossed, and the
  // axis becomes 0 to 1.
  double lo = 1e300, hi = -1e300;
  for (const auto& s : data.Series)
    if (s.Panel == panel && s.SecondAxis == second)
      for (const auto& p : s.Points) {
        lo = std::min(lo, p.second);
        hi = std::max(hi, p.second);
      }
  if (lo > hi) lo = 0, hi = 1;
  if (fromZero) lo = std::min(lo, 0.0), hi = std::max(hi, 0.0);
  // A flat set of values is widened by a tenth of its value each way, or by 1 around zero. Values
  // all at 50 give 45 to 55 and a step of NiceStep(10) = 2, so the axis runs from 44 to 56.
  if (lo == hi) {
    const double d = lo == 0 ? 1 : std::abs(lo) * 0.1;
    lo -= d;
    hi += d;
  }
  const double step = NiceStep(hi - lo);
  double from = std::floor(lo / step) * step, to = std::ceil(hi / step) * step;
  // All-positive values keep the axis at or above zero.
  if (lo >= 0) from = std::max(from, 0.0);
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setRange(from, to);
  LabelValueAxis(axis);
  // The labels follow zoom and pan because any range change relabels the axis.
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, [axis] { LabelValueAxis(axis); });
  return axis;
}

// The unit of a value axis, written across above it; it follows the plot
// area as the chart is laid out.
void UnitAboveAxis(QChart* chart, const std::string& unit, bool right) {
  // No item is made for an empty unit; the item is tagged leftUnit or rightUnit under data key 0.
  if (unit.empty()) return;
  auto* text = new QGraphicsSimpleTextItem(Q(unit), chart);
  text->setData(0, right ? "rightUnit" : "leftUnit");
  QFont f = text->font();
  f.setBold(true);
  text->setFont(f);
  // The text sits 4 pixels outside the plot's left or right edge and above its top, kept at least
  // 2 pixels from the chart's left, right and top edges.
  auto place = [chart, text, right](const QRectF& plot) {
    const QRectF box = text->boundingRect();
    double x = right ? plot.right() + 4 : plot.left() - box.width() - 4;
    x = std::clamp(x, 2.0, std::max(2.0, chart->size().width() - box.width() - 2));
    text->setPos(x, std::max(2.0, plot.top() - box.height() - 6));
  };
  QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
  place(chart->plotArea());
}

}  // namespace

QColor SeriesColour(int k) {
  static const QColor kColours[] = {
      QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
      QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
      QColor(188, 189, 34),  QColor(23, 190, 207), QColor(0, 0, 128),     QColor(184, 134, 11),
  };
  // The twelve colours cycle by series index. MakeChart passes the index in data.Series, not the
  // index within the panel, so a series keeps its colour whichever panel draws it, and the
  // thirteenth series repeats the first.
  return kColours[static_cast<size_t>(k) % std::size(kColours)];
}

QString AxisFigure(double value, double step) {
  int decimals = 0;
  // decimals is how many times step must be multiplied by ten to become whole, at most 8. A step
  // of 0.25 gives 2 decimals, so 1.5 is first written 1.50 and then trimmed to 1.5.
  while (decimals < 8 && std::abs(step - std::round(step)) > std::abs(step) * 1e-6) {
    step *= 10;
    ++decimals;
  }
  // The English locale puts commas between thousands, so 12345 becomes 12,345. Zeros are trimmed
  // only after a decimal point, so 100 keeps its zeros, and a value rounded to "-0" is written as
  // 0.
  QString text = QLocale(QLocale::English).toString(value, 'f', decimals);
  if (text.contains('.')) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
  }
  return text == "-0" ? "0" : text;
}

bool Antialiased(const TChartData& data) {
  size_t points = 0;
  for (const auto& s : data.Series) points += s.Points.size();
  // Points are counted across all panels; above 20000, every panel's view draws without
  // antialiasing.
  return points <= 20000;
}

std::unique_ptr<QChart> MakeChart(const TChartData& data, int panel) {
  auto chart = std::make_unique<QChart>();
  chart->legend()->setVisible(true);
  // At the right, one entry a line: every name is shown whole.
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->legend()->setShowToolTips(true);
  // Room above the plot for the axes' units.
  chart->setMargins(QMargins(6, 24, 6, 4));
  const bool bars = data.Kind == TChartData::TKind::Bar;
  // twoAxes is true only when a series of this panel uses the second axis. A panel index outside
  // Panels gets an empty TChartPanel, so no units are drawn.
  bool twoAxes = false;
  for (const auto& s : data.Series) twoAxes |= s.Panel == panel && s.SecondAxis;
  const TChartPanel unit = panel >= 0 && static_cast<size_t>(panel) < data.Panels.size()
                               ? data.Panels[static_cast<size_t>(panel)]
                               : TChartPanel{};

  // Bar charts range their value axes to include zero.
  QCategoryAxis* left = ValueAxis(data, panel, false, bars);
  left->setObjectName("LeftAxis");
  chart->addAxis(left, Qt::AlignLeft);
  QCategoryAxis* right = nullptr;
  if (twoAxes) {
    right = ValueAxis(data, panel, true, bars);
    right->setObjectName("RightAxis");
    chart->addAxis(right, Qt::AlignRight);
  }

  QAbstractAxis* x = nullptr;
  // Bars use one band per category; lines use the relabelling category axis, where a point's x is
  // its category index.
  if (bars) {
    auto* categories = new QBarCategoryAxis;
    QStringList labels;
    for (const auto& c : data.Categories) labels << Q(c);
    categories->append(labels);
    x = categories;
  } else {
    x = CategoryAxis(chart.get(), data.Categories);
  }
  x->setObjectName("XAxis");
  x->setTitleText(Q(data.XTitle));
  chart->addAxis(x, Qt::AlignBottom);

  if (bars) {
    // One bar series per axis; a blank has no bar.
    for (bool second : {false, true}) {
      if (second && !twoAxes) break;
      auto* series = new QBarSeries;
      // Each series of this panel on this side becomes a set in that side's bar series. Categories
      // without a point keep the zero they were filled with, and the arrow marks in the legend a
      // set drawn against the right axis.
      for (size_t k = 0; k < data.Series.size(); ++k) {
        const auto& s = data.Series[k];
        if (s.Panel != panel || s.SecondAxis != second) continue;
        auto* set = new QBarSet(Q(s.Name) + (second ? " →" : ""));
        set->setColor(SeriesColour(static_cast<int>(k)));
        set->setBorderColor(SeriesColour(static_cast<int>(k)).darker(120));
        QList<qreal> values(static_cast<qsizetype>(data.Categories.size()), 0);
        for (const auto& [c, v] : s.Points) values[c] = v;
        set->append(values);
        series->append(set);
      }
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(second ? right : left);
    }
  } else {
    for (size_t k = 0; k < data.Series.size(); ++k) {
      const auto& s = data.Series[k];
      if (s.Panel != panel) continue;
      auto* series = new QLineSeries;
      // The arrow is added only when this panel has a right axis.
      series->setName(Q(s.Name) + (s.SecondAxis && twoAxes ? " →" : ""));
      QPen pen(SeriesColour(static_cast<int>(k)));
      pen.setWidthF(1.5);
      series->setPen(pen);
      QList<QPointF> points;
      points.reserve(static_cast<qsizetype>(s.Points.size()));
      for (const auto& [c, v] : s.Points) points.append(QPointF(c, v));
      series->replace(points);
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(s.SecondAxis && right ? right : left);
    }
  }
  UnitAboveAxis(chart.get(), unit.LeftUnit, false);
  // The right unit is drawn only when the right axis exists.
  if (twoAxes) UnitAboveAxis(chart.get(), unit.RightUnit, true);
  return chart;
}

ZoomingChartView::ZoomingChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  // A left-drag draws a rectangle to zoom into, and strong focus lets the key bindings below reach
  // the view.
  setRubberBand(QChartView::RectangleRubberBand);
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::StrongFocus);
}

void ZoomingChartView::wheelEvent(QWheelEvent* e) {
  // Turning the wheel up zooms in by a quarter; any other turn zooms out to 0.8.
  chart()->zoom(e->angleDelta().y() > 0 ? 1.25 : 0.8);
  e->accept();
}

void ZoomingChartView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    // The right button starts panning instead of going to QChartView. last_ holds the previous
    // position, so each move scrolls by the distance since then.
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
    // x is negated and y kept, so the plot follows the pointer both ways, since the chart's scroll
    // counts y upward while widget positions count it downward.
    chart()->scroll(-d.x(), d.y());
    last_ = e->position();
    e->accept();
    return;
  }
  QChartView::mouseMoveEvent(e);
}

void ZoomingChartView::mouseReleaseEvent(QMouseEvent* e) {
  // Only the right button's release ends panning; other releases go to QChartView.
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
    // = is bound with +, so zooming in needs no shift key on common layouts.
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
      // Keys not bound here go to QChartView and return without being accepted by this view.
      QChartView::keyPressEvent(e);
      return;
  }
  e->accept();
}

QWidget* MakeChartArea(const TChartData& data, QWidget* parent) {
  auto* area = new QWidget(parent);
  area->setObjectName("ChartArea");
  // The white background filled by the widget makes grabs and exports white as well.
  area->setAutoFillBackground(true);
  QPalette pal = area->palette();
  pal.setColor(QPalette::Window, Qt::white);
  area->setPalette(pal);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* title = new QLabel(Q(data.Title), area);
  title->setObjectName("ChartTitle");
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  QFont f = title->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.25);
  title->setFont(f);
  layout->addWidget(title);
  if (!data.Note.empty()) {
    auto* note = new QLabel(Q(data.Note), area);
    note->setObjectName("ChartNote");
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    QPalette np = note->palette();
    np.setColor(QPalette::WindowText, QColor(160, 40, 0));
    note->setPalette(np);
    layout->addWidget(note);
  }
  auto* grid = new QGridLayout;
  // At least one panel is drawn even when Panels is empty. From three panels on, they fill two
  // columns row by row: three panels sit at (0,0), (0,1) and (1,0).
  const int panels = std::max<int>(1, static_cast<int>(data.Panels.size()));
  const int columns = panels >= 3 ? 2 : 1;
  for (int p = 0; p < panels; ++p) {
    // The view takes ownership of the chart released from MakeChart.
    auto* view = new ZoomingChartView(MakeChart(data, p).release(), area);
    view->setObjectName(QString("ChartPanel%1").arg(p + 1));
    view->setRenderHint(QPainter::Antialiasing, Antialiased(data));
    view->setMinimumSize(260, 180);
    grid->addWidget(view, p / columns, p % columns);
  }
  layout->addLayout(grid, 1);
  return area;
}

QString SaveChart(QWidget& area, QString file, const QString& format) {
  QString kind = format;
  // A png, svg or pdf extension in the file name wins over format, and anything else becomes png.
  // The extension is appended when missing, so "chart" with format "svg" is written as
  // "chart.svg". The answer is the path written, or empty on any failure.
  for (const char* ext : {"png", "svg", "pdf"})
    if (file.endsWith(QString(".") + ext, Qt::CaseInsensitive)) kind = ext;
  if (kind != "svg" && kind != "pdf") kind = "png";
  if (!file.endsWith("." + kind, Qt::CaseInsensitive)) file += "." + kind;
  if (kind == "png") return area.grab().save(file, "PNG") ? file : QString();
  QString title;
  // The title label, found by its object name, gives the SVG or PDF document its title.
  if (auto* label = area.findChild<QLabel*>("ChartTitle")) title = label->text();
  if (kind == "svg") {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(area.size());
    svg.setViewBox(area.rect());
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg)) return QString();
    area.render(&painter);
    return painter.end() ? file : QString();
  }
  QPdfWriter writer(file);
  writer.setTitle(title);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&writer)) return QString();
  // The area scaled onto the page, its proportions kept.
  const QRect page = painter.viewport();
  // The PDF goes on an A4 landscape page. The area is scaled by the smaller of the width and
  // height ratios so it fits whole, and a zero size is taken as 1 to avoid dividing by zero.
  const double scale = std::min(page.width() / double(std::max(1, area.width())),
                                page.height() / double(std::max(1, area.height())));
  painter.scale(scale, scale);
  area.render(&painter);
  return painter.end() ? file : QString();
}

QWidget* ShowChartWindow(const TChartData& data, QWidget* parent) {
  auto* window = new QWidget(parent, Qt::Window);
  // The window deletes itself when it is closed.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName("ChartWindow");
  window->setWindowTitle(Q(data.Title));
  QWidget* area = MakeChartArea(data, window);

  // A LangCode of "C" chooses the Chinese captions; any other value gives English.
  const bool chinese = data.LangCode == "C";
  auto* copy = new QPushButton(chinese ? "複製圖片" : "Copy image", window);
  auto* save = new QPushButton(chinese ? "存檔..." : "Save...", window);
  auto* reset = new QPushButton(chinese ? "還原縮放" : "Reset zoom", window);
  copy->setObjectName("btnCopyChart");
  save->setObjectName("btnSaveChart");
  reset->setObjectName("btnResetZoom");
  // Each button is connected with the area as context, so the connections end with the area.
  QObject::connect(copy, &QPushButton::clicked, area,
                   [area] { QApplication::clipboard()->setPixmap(area->grab()); });
  QObject::connect(reset, &QPushButton::clicked, area, [area] {
    for (QChartView* v : area->findChildren<QChartView*>()) v->chart()->zoomReset();
  });
  QObject::connect(save, &QPushButton::clicked, area, [area, window, chinese] {
    QString filter;
    const QString file =
        QFileDialog::getSaveFileName(window, chinese ? "存檔" : "Save", QString(),
                                     "PNG (*.png);;SVG (*.svg);;PDF (*.pdf)", &filter);
    if (file.isEmpty()) return;
    // The first three letters of the chosen filter, lowercased, give png, svg or pdf, which is
    // used when the file name carries no such extension.
    const QString saved = SaveChart(*area, file, filter.left(3).toLower());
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
  layout->addWidget(area, 1);
  layout->addLayout(buttons);
  // Larger for more panels, within the screen.
  const int panels = std::max<int>(1, static_cast<int>(data.Panels.size()));
  // The window is 820 by 540 for one panel, 820 by 760 for two, and 1100 by 760 for three or more,
  // then shrunk to the screen's available size less 20 by 60.
  QSize size(panels >= 3 ? 1100 : 820, panels >= 2 ? 760 : 540);
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(20, 60));
  window->resize(size);
  window->show();
  return window;
}

}  // namespace kestrin::qt

// What the desktop opens this library for: it is loaded on the first chart,
// so that the chart library and its drawing back ends are not loaded at start.
extern "C" __attribute__((visibility("default"))) QWidget* KestrinShowChartWindow(
    const kestrin::TChartData* data, QWidget* parent) {
  // data is dereferenced without a check, so callers must pass a chart model.
  return kestrin::qt::ShowChartWindow(*data, parent);
}
