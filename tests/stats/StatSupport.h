// Helpers of the statistics tests: a hand-over built from variables, the
// scripted presenter reset for every test, and access to the controls of the
// statistics window while it is shown (inside a QueueModal closure).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/gridpack/NewGrid.h"
#include "stats/StatView.h"

namespace kestrin::testing {

// One handed-over variable: its titles and its values top to bottom ("" no value).
struct TVar {
  std::string titleC, titleE;
  std::vector<std::string> values;
};

// The hand-over of a table: three leading columns (row scripts, Chinese and
// English row titles), then one column per variable, all of the same length.
inline TColumnList HandOver(const std::vector<TVar>& vars) {
  size_t rows = 0;
  for (const TVar& v : vars) rows = std::max(rows, v.values.size());
  TColumnList list;
  auto add = [&](std::vector<std::string> texts) {
    texts.resize(rows + 3);
    auto sl = std::make_unique<TStringList>();
    sl->Assign(texts);
    list.push_back(std::move(sl));
  };
  std::vector<std::string> scripts(3), titlesC{"", "代號", ""}, titlesE{"", "", "Code"};
  for (size_t r = 0; r < rows; ++r) {
    scripts.push_back("");
    titlesC.push_back("列" + std::to_string(r + 1));
    titlesE.push_back("row" + std::to_string(r + 1));
  }
  add(scripts);
  add(titlesC);
  add(titlesE);
  for (const TVar& v : vars) {
    std::vector<std::string> texts{"FTN;", v.titleC, v.titleE};
    texts.insert(texts.end(), v.values.begin(), v.values.end());
    add(texts);
  }
  return list;
}

// A named control of a shown window.
template <class T>
T& Control(const TCustomForm& form, const std::string& name) {
  auto* c = dynamic_cast<T*>(form.FindComponent(name));
  if (!c) throw std::logic_error("no " + name + " on " + form.ClassName());
  return *c;
}

// Every cell of a grid, row by row.
inline std::vector<std::vector<std::string>> Cells(const TStringGrid& g) {
  std::vector<std::vector<std::string>> out(static_cast<size_t>(g.RowCount()));
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) out[static_cast<size_t>(r)].emplace_back(g.Cell(c, r));
  return out;
}

class StatFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Application()->SetPresenter(nullptr);  // a fresh scripted presenter
    components_ = Application()->ComponentCount();
  }
  void TearDown() override {
    // Every window is gone once its call has returned.
    EXPECT_EQ(Application()->ComponentCount(), components_);
    EXPECT_EQ(Presenter().Pending(), 0u) << "a queued window was never shown";
    Presenter().ClearQueue();
    EXPECT_EQ(Screen()->Cursor(), crDefault);
  }
  ScriptedPresenter& Presenter() { return *Application()->Scripted(); }
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> out;
    for (const auto& m : Presenter().Messages()) out.push_back(m.Text);
    return out;
  }

  // The result grid of FdStac_ShowStat as shown; empty when no window was shown.
  std::vector<std::vector<std::string>> ShowStat(const std::string& kind, const std::string& lang,
                                                 const TColumnList& columns) {
    std::vector<std::vector<std::string>> shown;
    Presenter().QueueModal([&](TCustomForm& f) {
      shown = Cells(Control<TNewGrid>(f, "NewGrid1"));
      return static_cast<int>(mrOk);
    });
    FdStac_ShowStat(kind, lang, kind == "S" ? "簡易統計" : "相關係數", columns);
    Presenter().ClearQueue();  // not taken when the window was not shown
    return shown;
  }

  int components_ = 0;
};

}  // namespace kestrin::testing
