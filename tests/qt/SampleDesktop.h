// A desktop window on the sample environment, driven by scripts as the user
// drives it: what the query and analyst tests of the desktop share.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "QtFixture.h"
#include "host/qt/Desktop.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/gridpack/NewGrid.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::qt::testing {

class SampleDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string suite =
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    root_ = std::filesystem::temp_directory_path() /
            ("kestrin-" + suite + "-" + std::to_string(::getpid()));
    kestrin::testing::UsePrivateWindowsFolder(root_ / "windows");
    Application()->SetPresenter(nullptr);
    desktop_ = std::make_unique<Desktop>(out_, true);
    desktop_->Window().show();
  }
  void TearDown() override {
    desktop_.reset();
    Application()->DestroyComponents();
    std::filesystem::remove_all(root_);
  }
  // Runs the lines as a script file of the test's folder.
  bool Run(const std::string& lines) {
    const std::filesystem::path file = root_ / ("script" + std::to_string(scripts_++) + ".kscript");
    WriteText(file, lines);
    return desktop_->RunScript(file.string());
  }
  TCustomForm* Form(const char* module) { return desktop_->Modules().Modules().at(module).Form; }
  TNewGrid* ViewGrid(const char* module) {
    return dynamic_cast<TNewGrid*>(FindComponentDeep(Form(module), "FdGRID"));
  }
  // A file of the test's folder.
  std::string Path(const char* name) const { return (root_ / name).string(); }

  std::filesystem::path root_;
  std::ostringstream out_;
  std::unique_ptr<Desktop> desktop_;
  int scripts_ = 0;
};

}  // namespace kestrin::qt::testing
