// What the desktop-host tests share: one QApplication on the offscreen
// platform for the whole test program, a small environment (Windows folder
// with the ini files, a data folder with menu definitions, a client folder)
// in a temporary folder, and helpers to find widgets and look at pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/Application.h"
#include "tests/framework/Fixture.h"

namespace kestrin::qt::testing {

using kestrin::testing::ReadText;
using kestrin::testing::WriteText;

// The first widget below root with that object name (a component name).
template <class W = QWidget>
W* Find(QObject* root, const char* name) {
  return root ? root->findChild<W*>(QString::fromUtf8(name)) : nullptr;
}

// How many different colours a picture has (a blank one has one or two).
inline int Colours(const QImage& image) {
  std::set<QRgb> seen;
  QImage img = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) seen.insert(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

// The offscreen platform with a screen of 1600 × 1000 pixels (its own
// default is 800 × 600, smaller than the window the desktop opens): the
// platform text to put into QT_QPA_PLATFORM.
inline std::string OffscreenPlatform() {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() /
      ("kestrin-offscreen-" + std::to_string(::getpid()) + ".json");
  kestrin::testing::WriteText(config,
                              "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, "
                              "\"width\": 1600, \"height\": 1000, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
  return "offscreen:configfile=" + config.string();
}

// The Qt application of the test program.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) == "offscreen")
      setenv("QT_QPA_PLATFORM", OffscreenPlatform().c_str(), 1);
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

// The framework tests' temporary environment, with one menu group and entry
// per module; windows closed by the test are deleted before its folder goes.
class EnvFixture : public kestrin::testing::EnvFixture {
 protected:
  void TearDown() override {
    Application()->DestroyComponents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kestrin::testing::EnvFixture::TearDown();
  }

  void WriteStandard() {
    kestrin::testing::EnvFixture::WriteStandard();
    WriteMenu("SGP",
              "G|SG01|公司資料|Company|1\n"
              "E|SG01||D|FIC1|基本資料|Profile|2|SGPSTOCK|STOCK_O |||NODBDE|SGP_PROFILE\n"
              "G|SG03|財務|Finance|2\n"
              "E|SG03||Q|FIN3|合並報表|Consolidated|3|SGPSTOCK|FINRFIN |||FINBDE|SGP_FIN\n");
    WriteMenu("SFU",
              "G|SF1 |基金|Funds|1\nE|SF1 ||D|FU17|公告|Announcements|2|STOCK   |STOCK_D "
              "|||NODBDE|SFU_ANN\n");
    WriteMenu("CEI",
              "G|CE01|行情|Quotes|1\nE|CE01||D|CE11|指數|Indices|3|STOCK   ||||KBXBDE|CEI_IDX\n");
  }
};

}  // namespace kestrin::qt::testing
