// A whole query in the desktop window on the sample environment: the picker
// shown as a dialog and answered, Go pressed with the mouse, the result table
// painted from the fetched data, and the statement view of the listed-company
// module laid out and fetched the same way.
#include <QPushButton>
#include <QTest>
#include <sstream>

#include "SampleDesktop.h"
#include "host/qt/Desktop.h"
#include "host/qt/GridView.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/gridpack/NewGrid.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::qt::testing {
namespace {

namespace fs = std::filesystem;

using QueryTest = SampleDesktopTest;

TEST_F(QueryTest, PickerThenGoWithTheMouseShowsTheFetchedTable) {
  ASSERT_TRUE(
      Run("load QuoteView\n"
          "answer modal\n"
          "  choose lstCodes 0\n"
          "  choose lstItems 0\n"
          "  choose lstItems 3\n"
          "  screenshot " +
          Path("picker.png") +
          "\n"
          "  click BitOK\n"
          "end\n"
          "entry CE21\n"
          "text Edit1 20261201\n"))
      << out_.str();
  QWidget* page = desktop_->Window().PageOf("QuoteView");
  auto* go = Find<QPushButton>(page, "BitGo");
  ASSERT_NE(go, nullptr);
  ASSERT_TRUE(go->isVisible()) << "the picker's choice opened the query panel";
  QTest::mouseClick(go, Qt::LeftButton);
  QCoreApplication::processEvents();

  TNewGrid* grid = ViewGrid("QuoteView");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->Visible());
  EXPECT_EQ(grid->ColCount(), 3);  // the date titles and two items
  EXPECT_GT(grid->RowCount(), 5);  // trading days since the first of the month
  EXPECT_FALSE(grid->Cell(1, 1).empty());
  // The refresh made a new view grid; its widget is the one on screen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  KGridView* view = nullptr;
  for (auto* v : page->findChildren<KGridView*>("FdGRID"))
    if (v->isVisible()) view = v;
  ASSERT_NE(view, nullptr);
  view->repaint();
  EXPECT_EQ(view->CellsPainted(), grid->ColCount() * grid->RowCount());

  ASSERT_TRUE(Run("screenshot " + Path("table.png") + "\n")) << out_.str();
  QImage picker(QString::fromStdString(Path("picker.png"))),
      table(QString::fromStdString(Path("table.png")));
  ASSERT_FALSE(picker.isNull());
  EXPECT_LT(picker.width(), desktop_->Window().width()) << "the picker dialog, not the main window";
  EXPECT_GT(Colours(picker), 5);
  EXPECT_EQ(table.size(), desktop_->Window().size());
  EXPECT_GT(
      Colours(table.copy(QRect(view->mapTo(&desktop_->Window(), QPoint(0, 0)), view->size()))), 5);
}

TEST_F(QueryTest, StatementViewOpensFromItsEntryAndFetchesWithTheMouse) {
  ASSERT_TRUE(Run("load CorpView\nentry FIN3\n")) << out_.str();
  QWidget* page = desktop_->Window().PageOf("CorpView");
  auto* way = Find(page, "rdoQryWay");
  ASSERT_NE(way, nullptr);
  EXPECT_TRUE(way->isVisible());
  auto* go = Find<QPushButton>(page, "BitGo");
  ASSERT_NE(go, nullptr);
  QTest::mouseClick(go, Qt::LeftButton);
  QCoreApplication::processEvents();
  TNewGrid* grid = ViewGrid("CorpView");
  ASSERT_TRUE(grid && grid->Visible());
  EXPECT_GT(grid->RowCount(), 5);  // statement lines down
  EXPECT_GT(grid->ColCount(), 4);  // report dates across
  EXPECT_TRUE(Application()->Scripted() == nullptr ||
              Application()->Scripted()->Messages().empty());
}

TEST_F(QueryTest, DailyQuotesShowEveryDigitWithTheWindowsFontOrHashesWithATooltip) {
  ASSERT_TRUE(Run("load CorpView\nentry SGPA\nclick BitGo\n")) << out_.str();
  TNewGrid* grid = ViewGrid("CorpView");
  ASSERT_TRUE(grid && grid->Visible());
  // Painted with the window's own metrics, every line fits the box it is drawn in.
  int widest = -1;  // the column with the longest number
  size_t longest = 0;
  for (int r = 0; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) {
      TCanvas cv;
      grid->PaintCellAt(cv, c, r, grid->CellRectUnscrolled(c, r));
      for (const auto& op : cv.Ops()) {
        if (op.kind != TCanvas::Op::Text) continue;
        EXPECT_LE(cv.TextWidth(op.text), op.rect.Width()) << op.text << " at " << c << "," << r;
        if (r > 0 && c > 0 && op.text.size() > longest) longest = op.text.size(), widest = c;
      }
    }
  ASSERT_GT(widest, 0);
  ASSERT_GT(longest, 8u) << "a number with separators";
  // Narrowed by hand, the column shows hashes and the tooltip the number.
  grid->SetColWidth(widest, 30);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  KGridView* view = nullptr;
  for (auto* v : desktop_->Window().PageOf("CorpView")->findChildren<KGridView*>("FdGRID"))
    if (v->isVisible()) view = v;
  ASSERT_NE(view, nullptr);
  int row = 1;
  while (row < grid->RowCount() && grid->CellHint(widest, row).empty()) ++row;
  ASSERT_LT(row, grid->RowCount());
  grid->SetTopRow(row);
  grid->SetLeftCol(widest);
  TRect rc = grid->CellRect(widest, row);
  const QString tip = view->ToolTipAt(QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
  EXPECT_EQ(tip.toStdString(), grid->CellHint(widest, row));
  EXPECT_GT(tip.size(), 8);
  TCanvas cv;
  grid->PaintCellAt(cv, widest, row, grid->CellRectUnscrolled(widest, row));
  ASSERT_FALSE(cv.Ops().empty());
  EXPECT_EQ(cv.Ops().back().text, "###");
}

}  // namespace
}  // namespace kestrin::qt::testing
