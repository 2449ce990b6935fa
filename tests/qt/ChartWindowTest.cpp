// The chart window: its buttons speak the modules' language, and a chart is
// saved as a PNG picture, an SVG drawing or a PDF page by the file's name.
#include <QChartView>
#include <QImage>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "QtFixture.h"
#include "host/qt/ChartWindow.h"

namespace kestrin::qt::testing {
namespace {

namespace fs = std::filesystem;

TChartData TwoSeries() {
  TChartData d;
  d.Title = "Closing prices";
  d.Categories = {"20261201", "20261202", "20261203", "20261204"};
  d.Series = {{"Close A (CNY)", "CNY", false, {{0, 10.5}, {1, 10.7}, {3, 10.2}}},
              {"Close B (CNY)", "CNY", false, {{0, 8.1}, {1, 8.0}, {2, 8.4}, {3, 8.6}}}};
  d.LeftUnit = "CNY";
  return d;
}

class ChartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kestrin-chartwin-" + std::to_string(::getpid()));
    fs::create_directories(root_);
    window_ = ShowChartWindow(TwoSeries(), nullptr);
    window_->resize(640, 400);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete window_;
    fs::remove_all(root_);
  }
  QChartView& View() { return *window_->findChild<QChartView*>(); }
  std::string Read(const QString& file) { return ReadText(fs::path(file.toStdString())); }

  fs::path root_;
  QWidget* window_ = nullptr;
};

TEST_F(ChartWindowTest, SavesAPictureADrawingOrAPageByTheFilesName) {
  const QString base = QString::fromStdString((root_ / "chart").string());

  // No extension: the format asked for, its extension added.
  const QString svg = SaveChart(View(), base, "svg");
  ASSERT_EQ(svg, base + ".svg");
  const std::string drawing = Read(svg);
  EXPECT_NE(drawing.find("<svg"), std::string::npos);
  EXPECT_NE(drawing.find("Closing prices"), std::string::npos);

  // The name's extension wins over the format.
  const QString png = SaveChart(View(), base + "-pic.PNG", "pdf");
  ASSERT_EQ(png, base + "-pic.PNG");
  QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(Colours(picture), 2);  // lines and labels, not a blank picture

  const QString pdf = SaveChart(View(), base + ".pdf");
  ASSERT_EQ(pdf, base + ".pdf");
  EXPECT_EQ(Read(pdf).substr(0, 5), "%PDF-");

  // A folder that does not exist: nothing written, said by an empty name.
  EXPECT_TRUE(SaveChart(View(), base + "/missing/chart.svg").isEmpty());
  EXPECT_TRUE(SaveChart(View(), base + "/missing/chart.png").isEmpty());
}

TEST_F(ChartWindowTest, ButtonsSpeakTheModulesLanguage) {
  // The modules run in Chinese when the Windows folder has the shared
  // settings file, else in English; so does a chart window opened then.
  const char* before = std::getenv("KESTRIN_WINDIR");
  const std::string kept = before ? before : "";
  const fs::path windows = root_ / "windows";
  fs::create_directories(windows);
  setenv("KESTRIN_WINDIR", windows.c_str(), 1);
  auto texts = [] {
    QWidget* w = ShowChartWindow(TwoSeries(), nullptr);
    const std::string t = w->findChild<QPushButton*>("btnCopyChart")->text().toStdString() + "|" +
                          w->findChild<QPushButton*>("btnSaveChart")->text().toStdString();
    delete w;
    return t;
  };
  const std::string english = texts();
  WriteText(windows / "MKCFG.INI", "[MKCFG]\n");
  const std::string chinese = texts();
  if (before)
    setenv("KESTRIN_WINDIR", kept.c_str(), 1);
  else
    unsetenv("KESTRIN_WINDIR");
  EXPECT_EQ(english, "Copy image|Save...");
  EXPECT_EQ(chinese, "複製圖片|存檔...");
}

}  // namespace
}  // namespace kestrin::qt::testing
