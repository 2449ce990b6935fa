// The headless host's script as a whole: what the end of a script checks, how
// a script line is read, and what print shown paints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/headless/ScriptHost.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/gridpack/NewGrid.h"

namespace kestrin {
namespace {

using ::testing::HasSubstr;

// A window with one button that asks a yes/no question, so a script has
// something to answer.
class EndOfScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* form = new TForm(Application());
    form->Name = "AskForm";
    form->Visible = true;
    auto* ask = new TButton(form);
    ask->Name = "btnAsk";
    ask->SetParent(form);
    ask->OnClick = [this](TObject*) {
      said_ = MessageDlg("Go on?", TMsgDlgType::mtConfirmation, mbYes | mbNo);
    };
  }
  void TearDown() override {
    if (auto* sp = Application()->Scripted()) sp->ClearQueue();
    Application()->DestroyComponents();
  }
  // Runs the script and ends it; whether both went well.
  bool RunToEnd(const std::string& text) {
    std::istringstream in(text);
    bool ran = host_.Run(in, "t.kscript");
    return host_.EndScript() && ran;
  }

  std::ostringstream out_;
  ScriptHost host_{out_};
  int said_ = 0;
};

TEST_F(EndOfScriptTest, AnswersAllTakenEndCleanly) {
  EXPECT_TRUE(RunToEnd("answer box No\nclick btnAsk\n")) << out_.str();
  EXPECT_EQ(said_, mrNo);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(EndOfScriptTest, AnswersNeverTakenAreNamedAndFailTheScript) {
  // The second box answer waits behind the first; the dialog answer finds no
  // window at all (a menu item that does nothing would look like this).
  EXPECT_FALSE(
      RunToEnd("answer box Yes\nanswer box No\nclick btnAsk\nanswer dialog ok 20240105\n"));
  EXPECT_EQ(said_, mrYes);
  EXPECT_EQ(out_.str(),
            "error: t.kscript:2: answer box No: this answer was never used\n"
            "error: t.kscript:4: answer dialog ok 20240105: this answer was never used\n");
  EXPECT_EQ(host_.Errors(), 2);
  EXPECT_EQ(Application()->Scripted()->Pending(), 0u) << "a later script starts with no answers";
}

TEST_F(EndOfScriptTest, AnUnusedModalBlockIsNamedByTheLineThatOpensIt) {
  EXPECT_FALSE(RunToEnd("echo start\nanswer modal\nclick BitOK\nend\n"));
  EXPECT_THAT(out_.str(),
              HasSubstr("error: t.kscript:2: answer modal: this answer was never used\n"));
}

// A window of a class of its own that the host has no answers for.
class TStrangeDialog : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TStrangeDialog"; }
};

TEST_F(EndOfScriptTest, AWindowOfAClassWithNoAnswererFailsTheScriptNamingTheClass) {
  auto* opener = new TForm(Application());
  opener->Visible = true;
  auto* open = new TButton(opener);
  open->Name = "btnOpen";
  open->SetParent(opener);
  int result = mrNone;
  open->OnClick = [&result](TObject*) {
    TStrangeDialog dialog(nullptr);
    result = dialog.ShowModal();
  };
  EXPECT_FALSE(RunToEnd("answer dialog ok\nclick btnOpen\n"));
  EXPECT_THAT(out_.str(),
              HasSubstr("error: t.kscript:2: no answers for the window class TStrangeDialog\n"));
  EXPECT_EQ(result, mrCancel);
}

// Script lines: line ends, ${NAME} variables and words, as a script writes them.
TEST(ScriptLinesTest, LinesVariablesAndWordsReadAsWritten) {
  std::istringstream in("echo one\r\nclick \"OK now\"\r\r\nlast");
  std::vector<std::string> lines;
  for (std::string line; ReadScriptLine(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"echo one", "click \"OK now\"\r", "last"}));

  auto value = [](const std::string& name) -> const char* {
    return name == "DATA" ? "/tmp/a b" : nullptr;
  };
  EXPECT_EQ(ExpandVariables("load ${DATA}/x ${NONE}.", value), "load /tmp/a b/x .");
  EXPECT_EQ(ExpandVariables("text Edit1 ${DATA", value), "text Edit1 ${DATA");

  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"  click\tBitGo  ", {"click", "BitGo"}},
      {"text Edit1 \"a b\"c", {"text", "Edit1", "a bc"}},
      {"answer input \"\"", {"answer", "input", ""}},
      {"echo \"q\\\"t\\\\ \\t\\n\\x\"", {"echo", "q\"t\\ \t\nx"}},
      {"echo \"open end \\", {"echo", "open end \\"}},
      {"echo a\\\"b", {"echo", "a\\b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommand(c.line), c.words) << c.line;
}

// A grid whose owner grows a row to fit a cell's wrapped text while painting
// it, as the module form does.
class PrintShownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* form = new TForm(Application());
    form->Name = "GridForm";
    form->Visible = true;
    grid_ = new TNewGrid(form);
    grid_->Name = "FdGRID";
    grid_->SetParent(form);
    grid_->SetColCount(3);
    grid_->SetRowCount(2);
    grid_->OnAfDrawCell = [this](TObject*, int col, int row, const TRect& rect, TGridDrawState,
                                 const TFormatOptions&) {
      TCanvas& cv = *grid_->Canvas();
      cv.FillRect(rect);
      int h = cv.DrawText(std::string(grid_->Cell(col, row)),
                          {rect.Left + 2, rect.Top + 2, rect.Right, rect.Bottom},
                          dtWordBreak | dtNoPrefix);
      if (h + 4 > grid_->RowHeights(row)) grid_->SetRowHeight(row, h + 4);
    };
  }
  void TearDown() override { Application()->DestroyComponents(); }

  std::ostringstream out_;
  ScriptHost host_{out_};
  TNewGrid* grid_ = nullptr;
};

TEST_F(PrintShownTest, EveryCellOfARowGrownForWrappedTextShowsAllItsLines) {
  TCanvas measure;
  measure.Font.Assign(grid_->Font);
  // One word a line: the row title takes three lines, the cell after it five.
  grid_->SetColWidth(0, measure.TextWidth("gamma") + 4);
  grid_->SetColWidth(1, measure.TextWidth("e") + 4);
  grid_->SetRowCells(0, {"", "T1", "T2"});
  grid_->SetRowCells(1, {"alpha beta gamma", "a b c d e", "9"});
  std::istringstream in("print shown FdGRID\n");  // no module form: the grid by name
  ASSERT_TRUE(host_.Run(in, "t.kscript")) << out_.str();
  std::istringstream shown(out_.str());
  std::string titles, row;
  std::getline(shown, titles);
  std::getline(shown, row);
  EXPECT_THAT(row, ::testing::StartsWith("alpha⏎beta⏎gamma\t"));
  EXPECT_THAT(row, HasSubstr("a⏎b⏎c⏎d⏎e"));
}

}  // namespace
}  // namespace kestrin
