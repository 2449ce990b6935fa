// The plug-in call sequence against tiny real packages: a package that answers,
// one that throws, one that cannot load, one without the class, one of the
// wrong kind, and a package planted in the current folder.
#include <gtest/gtest.h>

#include <filesystem>

// Declares Exception, which CallPlugin throws.
#include "platform/SysUtils.h"

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "tests/plugins/PluginTestSupport.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

// Calls the date picker as the query panel does: the answer starts empty.
std::string PickDateThroughPlugin(bool* ran = nullptr) {
  std::string answer;
  bool r =
      CallPlugin<TFDCalr_Cls>([&](TFDCalr_Cls& p) { answer = p.PickDate('D', "C", "20240131"); });
  if (ran) *ran = r;
  return answer;
}

using PluginCallTest = PluginTest;

TEST_F(PluginCallTest, CallsTheRegisteredClassThenUnregistersAndUnloads) {
  SetPackageFolder(TestPackageFolder("good"));
  bool ran = false;
  EXPECT_EQ(PickDateThroughPlugin(&ran), "good:D:C:20240131");
  EXPECT_TRUE(ran);
  EXPECT_TRUE(presenter->Messages().empty());
  EXPECT_EQ(FindClass(TFDCalr_Cls::kClassName), nullptr);
  EXPECT_FALSE(IsMapped("testpkg/good/pkDate.BPL"));
}

TEST_F(PluginCallTest, EveryCallLoadsThePackageAgain) {
  SetPackageFolder(TestPackageFolder("good"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PickDateThroughPlugin(), "good:D:C:20240131") << "call " << i;
    EXPECT_FALSE(IsMapped("testpkg/good/pkDate.BPL")) << "call " << i;
  }
  EXPECT_TRUE(presenter->Messages().empty());
}

TEST_F(PluginCallTest, APackageLoadedTwiceKeepsItsClassesUntilItsLastUnload) {
  SetPackageFolder(TestPackageFolder("good"));
  HMODULE outer = LoadPackage("pkDate.BPL");
  // A call in between loads and unloads the same package again.
  EXPECT_EQ(PickDateThroughPlugin(), "good:D:C:20240131");
  EXPECT_NE(FindClass(TFDCalr_Cls::kClassName), nullptr) << "the outer load still holds it";
  EXPECT_EQ(PickDateThroughPlugin(), "good:D:C:20240131") << "and a second call still finds it";
  UnloadPackage(outer);
  EXPECT_EQ(FindClass(TFDCalr_Cls::kClassName), nullptr);
  EXPECT_FALSE(IsMapped("testpkg/good/pkDate.BPL"));
}

struct FailingCase {
  const char* folder;
  bool warned;                            // a warning box is shown
  std::vector<std::string> messageParts;  // all found in its text
};

class PluginCallFailureTest : public PluginTest,
                              public ::testing::WithParamInterface<FailingCase> {};

TEST_P(PluginCallFailureTest, LeavesTheAnswerAsItWasAndUnloads) {
  const FailingCase& c = GetParam();
  SetPackageFolder(TestPackageFolder(c.folder));
  bool ran = true;
  EXPECT_EQ(PickDateThroughPlugin(&ran), "");
  EXPECT_FALSE(ran);
  if (c.warned) {
    ASSERT_EQ(presenter->Messages().size(), 1u);
    const TShownMessage& m = presenter->Messages()[0];
    EXPECT_EQ(m.Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(m.Buttons, mbOK);
    for (const auto& part : c.messageParts)
      EXPECT_NE(m.Text.find(part), std::string::npos) << m.Text;
  } else {
    EXPECT_TRUE(presenter->Messages().empty());
  }
  EXPECT_EQ(FindClass(TFDCalr_Cls::kClassName), nullptr);
  EXPECT_EQ(FindClass("TSomeOtherClass"), nullptr);
  EXPECT_FALSE(IsMapped(std::string("testpkg/") + c.folder + "/pkDate.BPL"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginCallFailureTest,
    ::testing::Values(
        // The error's own message, even though its type lived in the unloaded package.
        FailingCase{"throws", true, {"Calendar fault inside the package"}},
        FailingCase{"throws_other", true, {"Unknown error"}},
        FailingCase{"create_fails", true, {"Cannot create the calendar"}},
        FailingCase{"wrong_type", true, {"TFDCalrClass"}},
        FailingCase{
            "broken", true, {"Can't load package pkDate.BPL", "kestrin_testpkg_missing_symbol"}},
        // A renamed or removed package: the loader's message names the file.
        FailingCase{"does_not_exist", true, {"Can't load package pkDate.BPL", "No such file"}},
        // The package loads but does not register the class: the warning
        // names both.
        FailingCase{"no_class", true, {"TFDCalrClass", "pkDate.BPL"}}),
    [](const auto& info) { return std::string(info.param.folder); });

// A package of the same name in the current folder is never the one loaded.
struct PlantedCase {
  const char* packageFolder;
  const char* expectedAnswer;
  bool warned;
};

class PlantedPackageTest : public PluginTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedPackageTest, IsIgnored) {
  TempFolder cwd;
  fs::copy_file(TestPackageFolder("planted") + "pkDate.BPL", cwd / "pkDate.BPL");
  CurrentFolder in(cwd.Path());
  SetPackageFolder(TestPackageFolder(GetParam().packageFolder));
  EXPECT_EQ(PickDateThroughPlugin(), GetParam().expectedAnswer);
  EXPECT_EQ(presenter->Messages().size(), GetParam().warned ? 1u : 0u);
  EXPECT_FALSE(IsMapped("planted/pkDate.BPL"));
  EXPECT_FALSE(IsMapped(cwd.Path() + "/pkDate.BPL"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedPackageTest,
                         ::testing::Values(PlantedCase{"good", "good:D:C:20240131", false},
                                           PlantedCase{"does_not_exist", "", true}),
                         [](const auto& info) { return std::string(info.param.packageFolder); });

// The real packages: a renamed one disables its own action only, with the
// loader's message; a package planted in the current folder under a real name
// is not the one loaded.
TEST_F(PluginCallTest, ARenamedRealPackageDisablesOnlyItsAction) {
  TempFolder folder;
  fs::copy_file(BinFolder() + TSGDWCls::kPackage, folder / "pkColWidth.BPL.old");
  fs::copy_file(BinFolder() + TS3DClass::kPackage, folder / TS3DClass::kPackage);
  SetPackageFolder(folder.Path());
  bool gauto = false;
  int gdefw = 120;
  bool changed = false;
  AnswerNext("ok auto=1");
  EXPECT_FALSE(
      CallPlugin<TSGDWCls>([&](TSGDWCls& p) { changed = p.EditColumnWidths("C", gauto, gdefw); }));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(gauto);
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0].rfind("Can't load package pkColWidth.BPL.\n", 0), 0u)
      << MessageTexts()[0];
  EXPECT_NE(MessageTexts()[0].find("No such file"), std::string::npos);
  presenter->ClearQueue();  // the unused answer
  int layout = 10;
  AnswerNext("ok 21");
  EXPECT_TRUE(CallPlugin<TS3DClass>(
      [&](TS3DClass& p) { layout = p.PickLayout("C", 10, "3", "", "D0101"); }));
  EXPECT_EQ(layout, 21);
  EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(PluginCallTest, APlantedPackageBesideTheRealOneIsNotLoaded) {
  TempFolder cwd;
  fs::copy_file(TestPackageFolder("planted") + "pkDate.BPL", cwd / "pkDate.BPL");
  CurrentFolder in(cwd.Path());
  AnswerNext("ok 20240215");
  EXPECT_EQ(PickDateThroughPlugin(), "20240215") << "the real calendar answered";
  EXPECT_TRUE(presenter->Messages().empty());
  EXPECT_FALSE(IsMapped(cwd.Path() + "/pkDate.BPL"));
}

TEST_F(PluginCallTest, PackageNamesWithAFolderAreRefused) {
  TempFolder cwd;
  fs::copy_file(TestPackageFolder("planted") + "pkDate.BPL", cwd / "pkDate.BPL");
  CurrentFolder in(cwd.Path());
  for (const char* name : {"./pkDate.BPL", "../pkDate.BPL", "/tmp/pkDate.BPL", "", ".", ".."})
    EXPECT_THROW(LoadPackage(name), EPackageError) << name;
  EXPECT_FALSE(IsMapped(cwd.Path() + "/pkDate.BPL"));
}

}  // namespace
}  // namespace kestrin::testing
