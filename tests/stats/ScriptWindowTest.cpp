// The statistics windows under the headless host's commands: a block of
// commands inside the modal window prints the result grid and the report,
// presses the buttons, and the windows' own answer words drive the same handlers.
#include <gtest/gtest.h>

#include <sstream>

#include "StatSupport.h"
#include "host/headless/ScriptHost.h"

namespace kestrin::testing {
namespace {

// Each test runs a command block through host_ before the window's export is called, so the block
// is ready when the modal window opens; everything the host prints collects in out_.
class ScriptWindowTest : public StatFixture {
 protected:
  void Script(const std::string& text) {
    std::istringstream in(text);
    EXPECT_TRUE(host_.Run(in, "test")) << out_.str();
  }
  // Declared before host_ because members are built in declaration order and host_ is handed a
  // reference to out_.
  std::ostringstream out_;
  ScriptHost host_{out_};
};

TEST_F(ScriptWindowTest, ResultGridPrintsAndCopiesInsideTheWindow) {
  Script(
      "answer modal\n"
      "print grid NewGrid1\n"
      "click BitCopy\n"
      "print clipboard\n"
      "click BitBtn2\n"
      "echo not reached: the window has closed\n"
      "end\n");
  // Correlation of A (1,2,3) and B (2,4,5): deviations -1,0,1 and -5/3,1/3,4/3 give 3 / sqrt(2 ×
  // 42/9) = 0.982.
  auto columns = HandOver({{"甲", "A", {"1", "2", "3"}}, {"乙", "B", {"2", "4", "5"}}});
  FdStac_ShowStat("C", "E", "相關係數", columns);
  // The three grid lines come first, then the clipboard with tabs and CR LF shown escaped; the
  // echo after the closing click never ran.
  EXPECT_EQ(out_.str(),
            "\tA\tB\n"
            "A\t1\t0.982\n"
            "B\t0.982\t1\n"
            "\\t\\tA\\tB\\r\\n\\tA\\t1\\t0.982\\r\\n\\tB\\t0.982\\t1\\r\\n\n");
}

TEST_F(ScriptWindowTest, RegressionRunsFromClicksAndFromAnswerWords) {
  auto columns = HandOver({{"應變數", "Y", {"9.1", "8.1", "9.6", "10.1", "13.1"}},
                           {"甲", "X1", {"-2", "-1", "0", "1", "2"}},
                           {"乙", "X2", {"2", "-1", "-2", "-1", "2"}}});
  Script(
      "answer modal\n"
      "choose ListBox1 1\n"
      "choose ListBox1 2\n"
      "click BitBtn3\n"
      "click BitBtn5\n"
      "print props Memo1\n"
      "click BitBtn2\n"
      "end\n");
  FdReg_ShowReg("E", "迴歸分析", columns);
  const std::string printed = out_.str();
  EXPECT_NE(printed.find("Memo1: TMemo\n"), std::string::npos) << printed;
  // X1 (-2..2) and X2 (2,-1,-2,-1,2) are centred and orthogonal, so b2 = 7.0 / 14 = 0.5, its error
  // is sqrt(0.35 / 14) = 0.1581 and t = 3.1623.
  EXPECT_NE(printed.find("  line \"   b2           .5000          .1581          3.1623\"\n"),
            std::string::npos)
      << printed;
  // SSR 13.5 of SST 14.2 leaves SSE 0.7 on 2 degrees of freedom: F = 6.75 / 0.35 = 19.2857, and R2
  // = 13.5 / 14.2 = 0.9507 below.
  EXPECT_NE(printed.find("  line \"F Value       =             19.2857\"\n"), std::string::npos);

  Script("answer dialog dependent 1 add 2,3 calc copy exit\n");
  // Emptied so that the search below can only match what the second, word-driven run copied.
  Clipboard()->SetAsText("");
  FdReg_ShowReg("E", "迴歸分析", columns);
  EXPECT_NE(Clipboard()->AsText().find("\r\nR2            =              0.9507\r\n"),
            std::string::npos);
  EXPECT_EQ(host_.Errors(), 0) << out_.str();
}

}  // namespace
}  // namespace kestrin::testing
