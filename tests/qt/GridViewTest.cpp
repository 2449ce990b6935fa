// The grid view: paints only the cells on screen, each through the grid's
// three cell events; mouse, keys, column resizing, the popup menu and drags
// reach the grid in its own coordinates.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "QtFixture.h"
#include "host/qt/GridView.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"
#include "platform/gridpack/NewGrid.h"

namespace kestrin::qt::testing {
namespace {

// A 1,000 × 1,000 view grid filling a 400 × 300 form, with cell events that
// paint as the module form does: fill with the brush, draw the wrapped text.
class GridViewTest : public ::testing::Test {
 protected:
  // Everything about the grid (size, options, 1,000,000 cells, events) is set before the renderer
  // adds the form, and the view is looked up only after events are processed.
  void SetUp() override {
    Application()->SetPresenter(nullptr);
    // Text measuring uses Qt metrics during the test; TearDown puts the default metrics back with
    // SetDefaultMetrics(nullptr).
    InstallQtMetrics();
    form_ = new TForm(Application());
    form_->Name = "frmTest";
    form_->SetBounds(0, 0, 400, 300);
    grid_ = new TNewGrid(form_);
    grid_->Name = "FdGRID";
    grid_->SetParent(form_);
    grid_->Align = TAlign::alClient;
    grid_->SetColCount(1000);
    grid_->SetRowCount(1000);
    grid_->SetDefaultColWidth(64);
    grid_->SetDefaultRowHeight(20);
    // goColSizing lets the title-border drag resize a column, and goRangeSelect lets a mouse drag
    // select a block; tests below rely on both.
    grid_->Options =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing;
    // Each cell reads "column,row", so cell (2,3) holds "2,3".
    for (int r = 0; r < 1000; ++r)
      for (int c = 0; c < 1000; ++c)
        grid_->SetCell(c, r, std::to_string(c) + "," + std::to_string(r));
    // The colour event receives the row before the column, unlike the draw event; cell column 2,
    // row 3 gets an aqua brush.
    grid_->OnGetCellColor = [this](TObject*, int r, int c, TGridDrawState, TBrush& b, TFont&) {
      ++colors_;
      if (c == 2 && r == 3) b.Color = clAqua;
    };
    grid_->OnGetCellFormat = [this](TObject*, int, int, TGridDrawState, TFormatOptions&) {
      ++formats_;
    };
    // Paints as the module form does: the rect is filled with the brush the colour event chose,
    // then the text is drawn 2 px in from the top left with word breaks; each call records its row
    // for the scrolling checks.
    grid_->OnAfDrawCell = [this](TObject*, int c, int r, const TRect& rect, TGridDrawState,
                                 const TFormatOptions&) {
      ++drawn_;
      rows_.insert(r);
      TCanvas& canvas = *grid_->Canvas();
      canvas.FillRect(rect);
      canvas.DrawText(std::string(grid_->Cell(c, r)),
                      {rect.Left + 2, rect.Top + 2, rect.Right, rect.Bottom},
                      dtWordBreak | dtNoPrefix);
    };
    host_ = std::make_unique<QWidget>();
    host_->resize(400, 300);
    renderer_->ExcludeForm(form_);
    form_->Visible = true;
    renderer_->AddRoot(form_, host_.get(), {true, true})->resize(400, 300);
    host_->show();
    // Lets the show and layout happen before the view is looked up by the grid's component name.
    QCoreApplication::processEvents();
    view_ = Find<KGridView>(host_.get(), "FdGRID");
    ASSERT_NE(view_, nullptr);
  }
  // The host widget and renderer go before the components they show, then widgets queued with
  // deleteLater are deleted before the next test.
  void TearDown() override {
    host_.reset();
    renderer_.reset();
    Application()->DestroyComponents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDefaultMetrics(nullptr);
  }
  // Zeroes the counters first so they count only this grab, which paints the viewport.
  QImage Paint() {
    colors_ = formats_ = drawn_ = 0;
    rows_.clear();
    return view_->viewport()->grab().toImage();
  }
  // Integer midpoint of the cell's rect in grid coordinates, e.g. Left 65 and Right 129 give x 97.
  QPoint Centre(int c, int r) const {
    TRect rc = grid_->CellRect(c, r);
    return {(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  }
  QWidget* Viewport() const { return view_->viewport(); }

  std::unique_ptr<Renderer> renderer_ = std::make_unique<Renderer>();
  std::unique_ptr<QWidget> host_;
  TForm* form_ = nullptr;
  TNewGrid* grid_ = nullptr;
  KGridView* view_ = nullptr;
  int colors_ = 0, formats_ = 0, drawn_ = 0;
  std::set<int> rows_;
};

TEST_F(GridViewTest, PaintsOnlyTheCellsOnScreenEachThroughTheThreeCellEvents) {
  QImage image = Paint();
  QSize vp = Viewport()->size();
  // Each cell takes its size plus a 1 px line, 65 × 21; (w + 64) / 65 is w / 65 rounded up, so a
  // cell that starts inside but is cut off counts, e.g. width 383 gives 6 columns starting at 0,
  // 65, …, 325.
  int cols = (vp.width() + 64) / 65, rows = (vp.height() + 20) / 21;  // cells started inside
  EXPECT_EQ(view_->CellsPainted(), cols * rows);
  EXPECT_EQ(colors_, cols * rows);
  EXPECT_EQ(formats_, cols * rows);
  EXPECT_EQ(drawn_, cols * rows);

  // Checks a pixel 5 px below the centre of cell (2,3), whose brush the colour event set to aqua.
  QPoint aqua = Centre(2, 3) + QPoint(0, 5);
  EXPECT_EQ(QColor(image.pixel(aqua)), QColor(0, 255, 255)) << "the brush the colour event chose";
  EXPECT_GT(Colours(image), 3) << "text, lines and two brushes";

  // Scrolling to row 500 takes rows 1 to 499 off screen while fixed row 0 is still painted, and
  // the vertical scroll bar's value follows the top row.
  grid_->SetTopRow(500);
  Paint();
  EXPECT_EQ(rows_.count(1), 0u);
  EXPECT_EQ(rows_.count(0), 1u) << "the title row stays";
  EXPECT_EQ(rows_.count(500), 1u);
  EXPECT_EQ(view_->verticalScrollBar()->value(), 500);
}

TEST_F(GridViewTest, TextIsCutAtTheCellsRightEdge) {
  // A string far wider than a 64 px column sits next to an empty cell; every inside pixel of the
  // empty cell, its 1 px border skipped, must stay white, so no text ran past column 1.
  grid_->SetCell(1, 1, "WWWWWWWWWWWWWWWWWWWWWWWW");
  grid_->SetCell(2, 1, "");
  QImage image = Paint();
  TRect next = grid_->CellRect(2, 1);
  for (int x = next.Left + 1; x < next.Right - 1; ++x)
    for (int y = next.Top + 1; y < next.Bottom - 1; ++y)
      ASSERT_EQ(QColor(image.pixel(x, y)), QColor(255, 255, 255)) << x << "," << y;
}

// Setting the selection moves the current cell to its far corner, (5,6); the old current cell
// (1,1) must then paint in neither lit state, so its text is black, where white text would not
// show on the white brush.
TEST_F(GridViewTest, ASelectionSetByTheProgramTakesTheCurrentCellAlongSoNoTextVanishes) {
  // The module form's rule: white text for a selected or focused cell.
  grid_->OnGetCellColor = [](TObject*, int, int, TGridDrawState st, TBrush&, TFont& f) {
    // Lit only when the state is exactly selected, focused or both.
    bool lit = st == gdSelected || st == gdFocused || st == (gdSelected | gdFocused);
    f.SetColor(lit ? clWhite : clBlack);
  };
  grid_->FocusCell(1, 1);
  grid_->SetSelection({3, 4, 5, 6});
  EXPECT_EQ(grid_->Col(), 5);
  EXPECT_EQ(grid_->Row(), 6);
  QImage image = Paint();
  TRect was = grid_->CellRect(1, 1);
  bool ink = false;
  // Any pixel with lightness below 128 counts as text.
  for (int x = was.Left + 1; x < was.Right - 1; ++x)
    for (int y = was.Top + 1; y < was.Bottom - 1; ++y)
      ink |= QColor(image.pixel(x, y)).lightness() < 128;
  EXPECT_TRUE(ink) << "the old current cell shows its text";
}

// The viewport's points are the grid's own coordinates: OnMouseDown gets the pressed point
// unchanged, a press on (2,3) dragged to (4,5) selects that block, and the cursor the move event
// sets shows as the matching Qt shape.
TEST_F(GridViewTest, MouseSelectsInTheGridsOwnCoordinates) {
  std::vector<QPoint> downs;
  grid_->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    downs.push_back({x, y});
  };
  grid_->OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
    int c, r;
    grid_->MouseToCell(x, y, c, r);
    grid_->Cursor = c == 2 ? crHandPoint : crDefault;
  };
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, Centre(2, 3));
  QTest::mouseMove(Viewport(), Centre(4, 5));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Centre(4, 5));
  // TGridRect is left, top, right, bottom: columns 2 to 4, rows 3 to 5.
  EXPECT_EQ(grid_->Selection(), (TGridRect{2, 3, 4, 5}));
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0], Centre(2, 3));

  QTest::mouseMove(Viewport(), Centre(2, 6));
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(Viewport(), Centre(3, 6));
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

// A press on the right edge of column 1's title and a 30 px drag widen it from 64 to 94;
// OnColumnWidthsChanged fires once, on release and not during the move, and the selection is left
// as it was.
TEST_F(GridViewTest, DraggingATitleBorderResizesTheColumnThenTellsTheGrid) {
  int told = 0;
  grid_->OnColumnWidthsChanged = [&](TObject*) { ++told; };
  TRect title = grid_->CellRect(1, 0);
  QPoint border(title.Right, (title.Top + title.Bottom) / 2);
  TGridRect before = grid_->Selection();
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, border);
  QTest::mouseMove(Viewport(), border + QPoint(30, 0));
  EXPECT_EQ(told, 0);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
  EXPECT_EQ(grid_->ColWidths(1), 94);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(grid_->Selection(), before) << "a resize is no selection";
}

TEST_F(GridViewTest, RightClickOpensThePopupMenuUnlessTheGridBeganADrag) {
  auto* menu = new TPopupMenu(form_);
  auto* copy = new TMenuItem(form_);
  copy->Name = "M_GridCOPYH";
  copy->Caption = "複製(含表頭)";
  menu->Items()->Add(copy);
  grid_->PopupMenu = menu;
  QStringList dragged;
  // Replaces the real drag so the test can read the data; the handler deletes the QMimeData it is
  // given.
  view_->RunDrag = [&](QMimeData* data) {
    dragged << data->text() << QString::fromLatin1(data->data(kGridTagMime));
    delete data;
  };
  // Starts a drag only for a right press on title row 0; other right presses go on to the popup
  // menu.
  grid_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
    int c, r;
    grid_->MouseToCell(x, y, c, r);
    if (b != TMouseButton::mbRight || r != 0) return;
    grid_->DragText = "+深證";
    grid_->Tag = 1203;
    grid_->BeginDrag(true);
  };
  // Sends press, context menu event and release, in that order.
  auto rightClick = [&](QPoint at) {
    QTest::mousePress(Viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, Viewport()->mapToGlobal(at));
    QApplication::sendEvent(Viewport(), &e);
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, at);
  };

  // A body cell: the menu opens with the one item's caption and no drag is run.
  rightClick(Centre(3, 4));
  ASSERT_NE(view_->Popup(), nullptr);
  EXPECT_TRUE(view_->Popup()->isVisible());
  ASSERT_EQ(view_->Popup()->actions().size(), 1);
  EXPECT_EQ(view_->Popup()->actions()[0]->text(), "複製(含表頭)");
  view_->Popup()->close();
  EXPECT_TRUE(dragged.isEmpty());

  // A title cell: the drag starts instead of the menu; its text carries DragText, the grid tag
  // format carries Tag as decimal text (1203 gives "1203"), and the grid is no longer dragging
  // afterwards.
  rightClick(Centre(3, 0));
  EXPECT_FALSE(view_->Popup() && view_->Popup()->isVisible()) << "a drag began instead";
  QCoreApplication::processEvents();
  EXPECT_EQ(dragged, QStringList({"+深證", "1203"}));
  EXPECT_FALSE(grid_->Dragging());
}

// From (1,1), Down then Right reach (2,2); Shift+Right extends the selection to columns 2 to 3 of
// row 2; Ctrl+End jumps to (999,999) and scrolls so the whole last cell lies inside the viewport.
TEST_F(GridViewTest, KeysMoveTheCurrentCellAndScrollItIntoView) {
  grid_->FocusCell(1, 1);
  view_->setFocus();
  QTest::keyClick(view_, Qt::Key_Down);
  QTest::keyClick(view_, Qt::Key_Right);
  EXPECT_EQ(grid_->Col(), 2);
  EXPECT_EQ(grid_->Row(), 2);
  QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(grid_->Selection(), (TGridRect{2, 2, 3, 2}));
  QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid_->Col(), 999);
  EXPECT_EQ(grid_->Row(), 999);
  TRect last = grid_->CellRect(999, 999);
  EXPECT_GT(last.Width(), 0);
  EXPECT_LE(last.Bottom, Viewport()->height());
  EXPECT_LE(last.Right, Viewport()->width());
}

}  // namespace
}  // namespace kestrin::qt::testing
