// The module owner against tiny real module packages: a load that works is
// undone at the end, a load that fails at any step leaves nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "host/ModuleHost.h"
#include "platform/Application.h"
#include "platform/Classes.h"

namespace kestrin {
namespace {

using ::testing::HasSubstr;

// Caches the package folder the first time it is asked for, before any test points it elsewhere,
// so TearDown can always put back the folder the run started with.
const std::string& BinFolder() {
  static const std::string folder = PackageFolder();
  return folder;
}

// Looks for a line of /proc/self/maps that ends in the given path, which shows whether that shared
// object is still mapped into this process.
bool IsMapped(const std::string& fileName) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= fileName.size() &&
        line.compare(line.size() - fileName.size(), fileName.size(), fileName) == 0)
      return true;
  return false;
}

class ModuleHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)BinFolder();
    // The component count taken here is the baseline each test compares against at the end, to
    // show that the module's form and entry were freed again.
    Application()->SetPresenter(nullptr);
    components_ = Application()->ComponentCount();
    // The host gets its scroll boxes from here, owned by boxes_ rather than by the module, so a
    // box outlives UnloadAll and can be found afterwards by its name.
    host_.MakeScrollBox = [this](const std::string& module) {
      auto* box = new TScrollBox(&boxes_);
      box->Name = "Box" + module;
      return box;
    };
  }
  void TearDown() override { SetPackageFolder(BinFolder()); }

  // Loads TestView from the folder of one package case.
  bool LoadCase(const std::string& packageCase) {
    // Each package case has its own folder under testmod, so the same module name loads a
    // different package depending on the case chosen.
    SetPackageFolder(BinFolder() + "testmod/" + packageCase + "/");
    return host_.Load("TestView");
  }

  TForm boxes_{nullptr};  // owns the scroll boxes, as a front end's form does
  // The one module this host knows: its name, package file, entry class and form name, which are
  // the names the failure messages quote back.
  ModuleHost host_{{{"TestView", "TestView.so", "TTestEntry", "frmTest"}}};
  int components_ = 0;
};

TEST_F(ModuleHostTest, LoadedModuleIsAttachedAndUnloadedAtTheEnd) {
  ASSERT_TRUE(LoadCase("good")) << host_.LastError();
  const ModuleHost::Module& m = host_.Modules().at("TestView");
  EXPECT_EQ(m.State, ModuleHost::TState::Loaded);
  EXPECT_EQ(m.Error, "");
  ASSERT_NE(m.Form, nullptr);
  EXPECT_EQ(m.Form->Name(), "frmTest");
  ASSERT_NE(m.Box, nullptr);
  EXPECT_EQ(m.Box->ControlCount(), 1) << "the content panel moved into the host's box";
  EXPECT_NE(FindClass("TTestEntry"), nullptr);
  EXPECT_TRUE(IsMapped("testmod/good/TestView.so"));

  // A second Load of a module that is already loaded is refused and sets LastError.
  EXPECT_FALSE(host_.Load("TestView"));
  EXPECT_EQ(host_.LastError(), "TestView is loaded already");

  host_.UnloadAll();
  // The record in Modules() outlives the unload, so m still refers to it and now shows the
  // Unloaded state with its form cleared.
  EXPECT_EQ(m.State, ModuleHost::TState::Unloaded);
  EXPECT_EQ(m.Form, nullptr);
  EXPECT_EQ(FindClass("TTestEntry"), nullptr);
  EXPECT_FALSE(IsMapped("testmod/good/TestView.so"));
  EXPECT_EQ(Application()->ComponentCount(), components_) << "the form and the entry are freed";
  EXPECT_EQ(boxes_.FindComponent("BoxTestView"), m.Box) << "the box stays with the front end";
  EXPECT_EQ(m.Box->ControlCount(), 0);
}

TEST_F(ModuleHostTest, ToggleMessageFlipsTheFullView) {
  ASSERT_TRUE(LoadCase("good")) << host_.LastError();
  ModuleHost::Module& m = *host_.Find("TestView");
  int heard = 0, toggled = 0;
  host_.OnMessage = [&](ModuleHost::Module&, const TMessage&) { ++heard; };
  // Adds 1 when the view is full after the toggle and 10 when it is not, so a total of exactly 1
  // means one toggle that switched the full view on.
  host_.OnToggle = [&](ModuleHost::Module& t) { toggled += t.FullView ? 1 : 10; };
  PostMessage(m.Box->Handle(), WM_KESTRIN_TOGGLE, 0, 0);
  PostMessage(m.Box->Handle(), WM_USER + 7, 0, 0);
  Application()->ProcessMessages();
  // Both posted messages reach OnMessage, the toggle included; only the toggle reaches OnToggle.
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(toggled, 1);
  EXPECT_TRUE(m.FullView);
  host_.UnloadAll();
}

// One failing package case: its folder name under testmod and a piece of text the error must
// contain.
struct FailedLoad {
  const char* packageCase;
  const char* errorPart;
};

class ModuleHostFailureTest : public ModuleHostTest,
                              public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(ModuleHostFailureTest, LeavesNothingRegisteredAndThePackageClosed) {
  const FailedLoad& c = GetParam();
  EXPECT_FALSE(LoadCase(c.packageCase));
  const ModuleHost::Module& m = host_.Modules().at("TestView");
  EXPECT_EQ(m.State, ModuleHost::TState::Failed);
  EXPECT_THAT(m.Error, HasSubstr(c.errorPart));
  EXPECT_EQ(host_.LastError(), m.Error);
  // Whatever step failed, the package, the entry and the form are all released.
  EXPECT_EQ(m.Package, nullptr);
  EXPECT_EQ(m.Entry, nullptr);
  EXPECT_EQ(m.Form, nullptr);
  EXPECT_EQ(FindClass("TTestEntry"), nullptr);
  EXPECT_EQ(FindClass("TSomeOtherEntry"), nullptr);
  EXPECT_FALSE(IsMapped(std::string("testmod/") + c.packageCase + "/TestView.so"));
  EXPECT_EQ(Application()->ComponentCount(), components_);
  EXPECT_FALSE(host_.IsLoaded("TestView"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ModuleHostFailureTest,
    ::testing::Values(FailedLoad{"missing", "Can't load package TestView.so"},
                      FailedLoad{"no_class", "class TTestEntry not registered"},
                      FailedLoad{"not_entry", "the entry class of TestView has no LoadClass"},
                      FailedLoad{"no_form", "no form frmTest among the application's components"}),
    [](const auto& info) { return std::string(info.param.packageCase); });

TEST_F(ModuleHostTest, UnknownModuleIsRefusedByName) {
  EXPECT_FALSE(host_.Load("CorpView"));
  EXPECT_EQ(host_.LastError(), "unknown module CorpView");
  // The unknown name is refused before any record is made for it.
  EXPECT_TRUE(host_.Modules().empty());
}

}  // namespace
}  // namespace kestrin
