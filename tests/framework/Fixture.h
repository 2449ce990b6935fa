// A temporary environment for module-form tests: a Windows folder with the
// three ini files, a data folder with a small menu definition and group file,
// and a client folder. The scripted presenter is reset for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Application.h"

namespace kestrin::testing {

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class EnvFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("kestrin-fw-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    win_ = root_ / "windows";
    data_ = root_ / "data";
    client_ = root_ / "client";
    std::filesystem::create_directories(win_);
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(client_);
    setenv("KESTRIN_WINDIR", win_.c_str(), 1);
    Application()->SetPresenter(nullptr);  // a fresh scripted presenter
    Application()->ResetTerminated();
  }
  void TearDown() override {
    Application()->DestroyComponents();
    std::filesystem::remove_all(root_);
  }
  ScriptedPresenter& Presenter() { return *Application()->Scripted(); }

  // The standard environment: all files present.
  void WriteStandard(const std::string& mkcfgExtra = "") {
    WriteText(win_ / "MKCFG.INI", "[MKCFG]\r\nPATH=" + win_.string() + "/\r\n" + mkcfgExtra);
    WriteText(win_ / "Kestrin.ini", "[INI]\r\nFileName=" + (win_ / "KSTN.INI").string() + "\r\n");
    WriteText(win_ / "KSTN.INI", "[Common]\r\nLocalPort=611\r\n");
    WriteText(win_ / "BBSPATH.INI",
              "[PATH]\r\nDBF=" + data_.string() + "/\r\nCLIENT=" + client_.string() + "/\r\n");
    for (const char* code : {"SGP", "SFU", "CEI"}) WriteMenu(code, "# no groups\n");
  }
  void WriteMenu(const std::string& code, const std::string& text) {
    WriteText(data_ / (code + "MENU.TXT"), text);
  }

  std::filesystem::path root_, win_, data_, client_;
  static inline int counter_ = 0;
};

}  // namespace kestrin::testing
