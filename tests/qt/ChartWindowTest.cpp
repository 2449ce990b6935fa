// The chart window: what a reader reads off it (title, each axis with its
// unit written across, figures with separators, a legend with whole names in
// colours that do not repeat, a panel per unit), its buttons in the chart's
// language, and a chart saved as a PNG picture, an SVG drawing or a PDF page
// by the file's name.
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "QtFixture.h"
#include "framework/Chart.h"
#include "host/qt/ChartWindow.h"
#include "host/qt/QtPaint.h"

namespace kestrin::qt::testing {
namespace {

namespace fs = std::filesystem;

TChartSeries Series(const std::string& name, std::vector<std::pair<int, double>> points) {
  TChartSeries s;
  s.Name = name;
  s.Unit = chart::UnitOfTitle(name);
  s.Points = std::move(points);
  return s;
}

TChartData TwoSeries() {
  TChartData d;
  d.Title = "Closing prices";
  d.LangCode = "E";
  d.XTitle = "Date";
  d.Categories = {"20261201", "20261202", "20261203", "20261204"};
  d.Series = {Series("Close A(CNY)", {{0, 10.5}, {1, 10.7}, {3, 10.2}}),
              Series("Close B(CNY)", {{0, 8.1}, {1, 8.0}, {2, 8.4}, {3, 8.6}})};
  chart::AssignAxes(d);
  return d;
}

// A whole daily table of a company: prices, volume, turnover and market
// value, eleven series in four units.
TChartData DailyTable() {
  TChartData d;
  d.Title = "日行情：雲鵬酒業 600519";
  d.XTitle = "日期";
  for (int k = 0; k < 20; ++k) d.Categories.push_back("2026/11/" + std::to_string(10 + k));
  auto over = [](double base, double step) {
    std::vector<std::pair<int, double>> p;
    for (int k = 0; k < 20; ++k) p.emplace_back(k, base + step * (k % 7));
    return p;
  };
  d.Series = {Series("開盤價(元)", over(25, 0.3)),        Series("最高價(元)", over(26, 0.3)),
              Series("最低價(元)", over(24, 0.3)),        Series("收盤價(元)", over(25.5, 0.3)),
              Series("漲跌(元)", over(-0.5, 0.2)),        Series("成交量(股)", over(2.1e7, 1e6)),
              Series("成交金額(萬元)", over(52000, 900)), Series("總市值(萬元)", over(6.1e6, 1e4)),
              Series("流通市值(萬元)", over(4.2e6, 1e4)), Series("週轉率(%)", over(1.2, 0.1)),
              Series("振幅(%)", over(2.5, 0.2))};
  chart::AssignAxes(d);
  return d;
}

class ChartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kestrin-chartwin-" + std::to_string(::getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override {
    delete window_;
    fs::remove_all(root_);
  }
  QWidget& Show(const TChartData& data, QSize size = QSize(900, 640)) {
    delete window_;
    window_ = ShowChartWindow(data, nullptr);
    window_->resize(size);
    QCoreApplication::processEvents();
    return *window_;
  }
  QWidget& Area() { return *window_->findChild<QWidget*>("ChartArea"); }
  std::vector<QChartView*> Panels() {
    std::vector<QChartView*> v;
    for (int p = 1;
         QChartView* view = window_->findChild<QChartView*>(QString("ChartPanel%1").arg(p)); ++p)
      v.push_back(view);
    return v;
  }
  std::string Read(const QString& file) { return ReadText(fs::path(file.toStdString())); }

  fs::path root_;
  QWidget* window_ = nullptr;
};

// The unit written above an axis of a chart, and whether it lies across.
const QGraphicsSimpleTextItem* UnitText(QChart* chart, const char* side) {
  for (QGraphicsItem* i : chart->childItems())
    if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i); t && t->data(0).toString() == side)
      return t;
  return nullptr;
}

TEST_F(ChartWindowTest, AReaderFindsTitleAxesUnitsAndAWholeLegend) {
  const TChartData data = DailyTable();
  Show(data, QSize(1100, 760));
  auto* title = window_->findChild<QLabel*>("ChartTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QString::fromUtf8("日行情：雲鵬酒業 600519"));
  // Four units, four panels; each axis titled with its units, across.
  const std::vector<QChartView*> panels = Panels();
  ASSERT_EQ(panels.size(), 4u);
  std::set<QRgb> colours;
  int series = 0;
  for (size_t p = 0; p < panels.size(); ++p) {
    QChart* chart = panels[p]->chart();
    const TChartPanel& model = data.Panels[p];
    const QGraphicsSimpleTextItem* left = UnitText(chart, "leftUnit");
    ASSERT_NE(left, nullptr) << p;
    EXPECT_EQ(left->text().toStdString(), model.LeftUnit);
    EXPECT_EQ(left->rotation(), 0) << "written across";
    EXPECT_TRUE(
        QRectF(QPointF(0, 0), chart->size()).contains(left->mapRectToParent(left->boundingRect())));
    if (!model.RightUnit.empty()) {
      const QGraphicsSimpleTextItem* right = UnitText(chart, "rightUnit");
      ASSERT_NE(right, nullptr) << p;
      EXPECT_EQ(right->text().toStdString(), model.RightUnit);
    }
    // The figures of each value axis: separators, no trailing ".0", the
    // range that of the data (all-positive values never go below zero).
    for (QAbstractAxis* a : chart->axes(Qt::Vertical)) {
      auto* axis = qobject_cast<QCategoryAxis*>(a);
      ASSERT_NE(axis, nullptr);
      for (const QString& label : axis->categoriesLabels()) {
        EXPECT_FALSE(label.endsWith(".0")) << S(label);
        QString digits = QString(label).remove('-').section('.', 0, 0);
        if (digits.remove(',').size() > 3) {
          EXPECT_TRUE(label.contains(',')) << S(label);
        }
      }
    }
    // The legend shows every name whole, in the series' own colours.
    const QFontMetrics fm(chart->legend()->font());
    for (QLegendMarker* m : chart->legend()->markers()) {
      EXPECT_GE(chart->legend()->geometry().width(), fm.horizontalAdvance(m->label()))
          << S(m->label());
      colours.insert(m->brush().color().rgb());
      ++series;
    }
  }
  if (const char* shots = std::getenv("KESTRIN_SHOT_DIR"))
    window_->grab().save(QString::fromUtf8(shots) + "/chart-daily-table.png");
  EXPECT_EQ(series, 11);
  EXPECT_EQ(colours.size(), 11u) << "no colour twice among eleven series";
  // Prices and a change in 元: one axis ranged to the prices and the change.
  auto* prices = qobject_cast<QCategoryAxis*>(panels[0]->chart()->axes(Qt::Vertical).front());
  EXPECT_LE(prices->min(), -0.5);
  EXPECT_GE(prices->max(), 26 + 1.8);
  EXPECT_LT(prices->max(), 40);
  // The volume in 股: its own panel, ranged to its data, far from zero.
  auto* volume = qobject_cast<QCategoryAxis*>(panels[1]->chart()->axes(Qt::Vertical).front());
  EXPECT_GE(volume->min(), 0);
  EXPECT_LE(volume->max(), 3e7);
}

TEST_F(ChartWindowTest, AxisFiguresHaveSeparatorsAndNoTrailingZero) {
  EXPECT_EQ(AxisFigure(6000000000.0, 1e9), "6,000,000,000");
  EXPECT_EQ(AxisFigure(2500, 500), "2,500");
  EXPECT_EQ(AxisFigure(1.5, 0.5), "1.5");
  EXPECT_EQ(AxisFigure(2.0, 0.5), "2");
  EXPECT_EQ(AxisFigure(0.25, 0.05), "0.25");
  EXPECT_EQ(AxisFigure(-1200.0, 200), "-1,200");
  std::set<QRgb> twelve;
  for (int k = 0; k < 12; ++k) twelve.insert(SeriesColour(k).rgb());
  EXPECT_EQ(twelve.size(), 12u);
}

TEST_F(ChartWindowTest, SavesAPictureADrawingOrAPageByTheFilesName) {
  Show(TwoSeries(), QSize(640, 400));
  const QString base = QString::fromStdString((root_ / "chart").string());

  // No extension: the format asked for, its extension added.
  const QString svg = SaveChart(Area(), base, "svg");
  ASSERT_EQ(svg, base + ".svg");
  const std::string drawing = Read(svg);
  EXPECT_NE(drawing.find("<svg"), std::string::npos);
  EXPECT_NE(drawing.find("Closing prices"), std::string::npos);

  // The name's extension wins over the format.
  const QString png = SaveChart(Area(), base + "-pic.PNG", "pdf");
  ASSERT_EQ(png, base + "-pic.PNG");
  QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(Colours(picture), 2);  // lines and labels, not a blank picture

  const QString pdf = SaveChart(Area(), base + ".pdf");
  ASSERT_EQ(pdf, base + ".pdf");
  EXPECT_EQ(Read(pdf).substr(0, 5), "%PDF-");

  // A folder that does not exist: nothing written, said by an empty name.
  EXPECT_TRUE(SaveChart(Area(), base + "/missing/chart.svg").isEmpty());
  EXPECT_TRUE(SaveChart(Area(), base + "/missing/chart.png").isEmpty());
}

TEST_F(ChartWindowTest, ButtonsSpeakTheChartsLanguage) {
  TChartData data = TwoSeries();
  auto texts = [this](const TChartData& d) {
    Show(d);
    return window_->findChild<QPushButton*>("btnCopyChart")->text().toStdString() + "|" +
           window_->findChild<QPushButton*>("btnSaveChart")->text().toStdString() + "|" +
           window_->findChild<QPushButton*>("btnResetZoom")->text().toStdString();
  };
  EXPECT_EQ(texts(data), "Copy image|Save...|Reset zoom");
  data.LangCode = "C";
  EXPECT_EQ(texts(data), "複製圖片|存檔...|還原縮放");
}

}  // namespace
}  // namespace kestrin::qt::testing
