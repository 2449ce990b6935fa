// What the plug-in tests share: a fixture with a fresh scripted presenter and
// the package folder put back afterwards, the folders of the real and the test
// packages, temporary folders, and whether a library is still mapped.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/DialogAnswers.h"
#include "platform/Application.h"
#include "platform/Classes.h"

namespace kestrin::testing {

// The folder of the real packages (where libKPlatform.so was built).
inline const std::string& BinFolder() {
  static const std::string folder = PackageFolder();
  return folder;
}

// The folder of one test package case, e.g. TestPackageFolder("good").
inline std::string TestPackageFolder(const std::string& name) {
  return BinFolder() + "testpkg/" + name + "/";
}

// True while a library whose path ends with fileName is mapped into the process.
inline bool IsMapped(const std::string& fileName) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= fileName.size() &&
        line.compare(line.size() - fileName.size(), fileName.size(), fileName) == 0)
      return true;
  return false;
}

// A temporary folder removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrin-plugins-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs in another current folder for the scope.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// A test name for a case of a table: its index and its words, letters and
// digits kept ("3_ok_width_19").
inline std::string CaseName(size_t index, const std::string& words) {
  std::string name = std::to_string(index) + "_";
  for (unsigned char ch : words) name += std::isalnum(ch) ? static_cast<char>(ch) : '_';
  return name;
}

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)BinFolder();
    auto p = std::make_unique<ScriptedPresenter>();
    presenter = p.get();
    Application()->SetPresenter(std::move(p));
    componentsBefore = Application()->ComponentCount();
  }
  void TearDown() override {
    SetPackageFolder(BinFolder());
    EXPECT_EQ(Application()->ComponentCount(), componentsBefore)
        << "a plug-in instance outlived its call";
  }
  // Answers the next dialog with the headless host's words ("ok 20240131");
  // look, when given, sees the dialog as it opened.
  void AnswerNext(const std::string& words, std::function<void(TCustomForm&)> look = {}) {
    presenter->QueueModal([this, words, look](TCustomForm& form) {
      if (look) look(form);
      accepted = AnswerDialog(form, Words(words));
      return static_cast<int>(mrNone);
    });
  }
  static std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string w; in >> w;) v.push_back(w);
    return v;
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> v;
    for (const auto& m : presenter->Messages()) v.push_back(m.Text);
    return v;
  }

  ScriptedPresenter* presenter = nullptr;  // owned by the application object
  bool accepted = false;                   // what the last AnswerDialog said
  int componentsBefore = 0;
};

}  // namespace kestrin::testing
