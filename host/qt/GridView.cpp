// The grid view.
#include "host/qt/GridView.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/qt/QtPaint.h"
#include "host/qt/Widgets.h"
#include "platform/gridpack/NewGrid.h"

namespace kestrin::qt {

namespace {

// The columns (rows) on screen from the left (top): the fixed ones, then the
// scrolled ones from LeftCol (TopRow) while they start inside the extent.
std::vector<int> OnScreen(int fixed, int first, int count, int extent,
                          const std::function<int(int)>& size) {
  // Each size counts one more pixel for the grid line after it. Example: fixed 1, first 5, count
  // 10: column 0 is taken, i then jumps to 5, and 5, 6, … follow until the running width reaches
  // the extent. A first at or past count leaves only the fixed ones.
  std::vector<int> v;
  int at = 0;
  for (int i = 0; i < count && at < extent; ++i) {
    if (i == fixed) i = first;
    if (i >= count) break;
    v.push_back(i);
    at += size(i) + 1;
  }
  return v;
}

}  // namespace

KGridView::KGridView(TStringGrid* grid) {
  Attach(grid);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // QDrag takes ownership of the mime data, so the data is deleted here only when no drag starts.
  // exec runs its own event loop until the drop.
  RunDrag = [this](QMimeData* data) {
    // A drag needs the button that began it still held.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
      delete data;
      return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  };
}

// The caller owns the result. The grid's Tag goes under kGridTagMime as a decimal number, so a
// drop target can tell which grid the data came from. Only a TNewGrid adds text.
QMimeData* KGridView::DragData(const TStringGrid& grid) {
  auto* data = new QMimeData;
  if (auto* ng = dynamic_cast<const TNewGrid*>(&grid)) data->setText(Q(ng->DragText));
  data->setData(kGridTagMime, QByteArray::number(grid.Tag));
  return data;
}

void KGridView::Sync(const std::string& property) {
  if (!Grid()) return;
  if (property == "Cursor") return ShowModelCursor();
  // The drag starts from the event loop rather than inside the model's notification. dragQueued_
  // folds requests that arrive before the timer fires into one StartDrag.
  if (property == "BeginDrag") {
    if (!dragQueued_) {
      dragQueued_ = true;
      QTimer::singleShot(0, this, [this] {
        dragQueued_ = false;
        StartDrag();
      });
    }
    return;
  }
  if (property.empty()) ShowModelCursor();
  UpdateScrollBars();
  viewport()->update();
}

void KGridView::StartDrag() {
  TStringGrid* g = Grid();
  if (!g || !g->Dragging()) return;
  RunDrag(DragData(*g));
  // The drag's event loop may detach the grid, so the grid is looked up again before the drag is
  // ended.
  if (Grid()) Grid()->EndDrag();
}

// Returns the highest TopRow that still fills the viewport down to the last row. Example: height
// 100 minus one fixed row of 19 and its line leaves 80. With data rows of 19, four fit and a fifth
// makes 100, so r stops at RowCount − 5 and RowCount − 4 is returned. The upper bound is kept at
// least FixedRows so the clamp's limits stay ordered when there are no data rows.
int KGridView::MaxTopRow() const {
  TStringGrid* g = Grid();
  int avail = viewport()->height();
  for (int r = 0; r < g->FixedRows(); ++r) avail -= g->RowHeights(r) + 1;
  int r = g->RowCount() - 1, used = 0;
  while (r >= g->FixedRows()) {
    used += g->RowHeights(r) + 1;
    if (used > avail) break;
    --r;
  }
  return std::clamp(r + 1, g->FixedRows(), std::max(g->FixedRows(), g->RowCount() - 1));
}

int KGridView::MaxLeftCol() const {
  TStringGrid* g = Grid();
  int avail = viewport()->width();
  for (int c = 0; c < g->FixedCols(); ++c) avail -= g->ColWidths(c) + 1;
  int c = g->ColCount() - 1, used = 0;
  while (c >= g->FixedCols()) {
    used += g->ColWidths(c) + 1;
    if (used > avail) break;
    --c;
  }
  return std::clamp(c + 1, g->FixedCols(), std::max(g->FixedCols(), g->ColCount() - 1));
}

void KGridView::UpdateScrollBars() {
  TStringGrid* g = Grid();
  if (!g) return;
  // The bars count rows and columns, not pixels. syncing_ keeps the setValue calls below, which
  // reach scrollContentsBy, from writing their values back into the model.
  syncing_ = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(g->FixedRows(), MaxTopRow());
  v->setPageStep(std::max(1, g->VisibleRowCount()));
  v->setValue(g->TopRow());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(g->FixedCols(), MaxLeftCol());
  h->setPageStep(std::max(1, g->VisibleColCount()));
  h->setValue(g->LeftCol());
  syncing_ = false;
}

// The pixel deltas are ignored. The bars' values name the first row and column to show, and the
// model is set only where it differs.
void KGridView::scrollContentsBy(int, int) {
  TStringGrid* g = Grid();
  if (!g) return;
  if (!syncing_) {
    int top = verticalScrollBar()->value(), left = horizontalScrollBar()->value();
    Renderer::Instance()->UserAction([g, top, left] {
      if (g->TopRow() != top) g->SetTopRow(top);
      if (g->LeftCol() != left) g->SetLeftCol(left);
    });
  }
  viewport()->update();
}

void KGridView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (Grid()) UpdateScrollBars();
}

void KGridView::paintEvent(QPaintEvent* e) {
  cellsPainted_ = 0;
  TStringGrid* g = Grid();
  QPainter p(viewport());
  QRect dirty = e->rect();
  // The dirty area takes the grid's colour first, so any space past the last cell shows
  // background.
  p.fillRect(dirty, ToQColor(g ? g->Color() : clWindow));
  if (!g) return;
  TQtCanvas canvas(p);
  int W = viewport()->width(), H = viewport()->height();
  std::vector<int> cols = OnScreen(g->FixedCols(), g->LeftCol(), g->ColCount(), W,
                                   [g](int c) { return g->ColWidths(c); });
  std::vector<int> rows = OnScreen(g->FixedRows(), g->TopRow(), g->RowCount(), H,
                                   [g](int r) { return g->RowHeights(r); });
  QVector<QLine> fixedLines, dataLines, light;
  int opts = g->Options;
  for (int r : rows) {
    for (int c : cols) {
      TRect rc = g->CellRect(c, r);
      // One pixel wider and taller, so the grid line on the right and bottom counts as part of the
      // cell.
      QRect cell(rc.Left, rc.Top, rc.Width() + 1, rc.Height() + 1);
      if (!cell.intersects(dirty)) continue;
      try {
        g->PaintCell(canvas, c, r);
      } catch (const std::exception& ex) {
        // A cell whose owner failed to paint it is left plain.
        static bool told = false;
        // The static flag limits the report to the first failure in the run. Later failing cells
        // are only filled.
        if (!told) std::fprintf(stderr, "kestrin: painting cell (%d, %d): %s\n", c, r, ex.what());
        told = true;
        p.fillRect(QRect(rc.Left, rc.Top, rc.Width(), rc.Height()), ToQColor(g->Color()));
      }
      ++cellsPainted_;
      // Title cells take their lines from the fixed options, data cells from the others. Lines are
      // gathered and drawn after every cell, so no cell paints over them.
      bool fixed = c < g->FixedCols() || r < g->FixedRows();
      QVector<QLine>& lines = fixed ? fixedLines : dataLines;
      if (opts & (fixed ? goFixedVertLine : goVertLine))
        lines << QLine(rc.Right, rc.Top, rc.Right, rc.Bottom);
      if (opts & (fixed ? goFixedHorzLine : goHorzLine))
        lines << QLine(rc.Left, rc.Bottom, rc.Right, rc.Bottom);
      if (fixed && g->Ctl3D) {
        light << QLine(rc.Left, rc.Top, rc.Right - 1, rc.Top)
              << QLine(rc.Left, rc.Top, rc.Left, rc.Bottom - 1);
      }
    }
  }
  // White highlights go first, then grey title lines, then lighter data lines, all clipped to the
  // dirty area.
  p.setClipRect(dirty);
  p.setPen(QColor(255, 255, 255));
  p.drawLines(light);
  p.setPen(QColor(128, 128, 128));
  p.drawLines(fixedLines);
  p.setPen(QColor(192, 192, 192));
  p.drawLines(dataLines);
  if (hasFocus()) {
    TRect rc = g->CellRect(g->Col(), g->Row());
    if (rc.Width() > 0) {
      p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(rc.Left, rc.Top, rc.Width() - 1, rc.Height() - 1));
    }
  }
}

// Returns the first column on screen whose right edge is within 2 pixels of x, or −1. Only the
// height of the title rows counts, so borders in the data area never start a resize.
int KGridView::ColumnBorderAt(int x, int y) const {
  TStringGrid* g = Grid();
  int titles = 0;
  for (int r = 0; r < g->FixedRows(); ++r) titles += g->RowHeights(r) + 1;
  if (y < 0 || y >= titles) return -1;
  for (int c : OnScreen(g->FixedCols(), g->LeftCol(), g->ColCount(), viewport()->width(),
                        [g](int i) { return g->ColWidths(i); })) {
    TRect rc = g->CellRect(c, 0);
    if (std::abs(x - rc.Right) <= 2) return c;
  }
  return -1;
}

// Mirrors ColumnBorderAt, using row bottoms within the width of the fixed columns.
int KGridView::RowBorderAt(int x, int y) const {
  TStringGrid* g = Grid();
  int titles = 0;
  for (int c = 0; c < g->FixedCols(); ++c) titles += g->ColWidths(c) + 1;
  if (x < 0 || x >= titles) return -1;
  for (int r : OnScreen(g->FixedRows(), g->TopRow(), g->RowCount(), viewport()->height(),
                        [g](int i) { return g->RowHeights(i); })) {
    TRect rc = g->CellRect(0, r);
    if (std::abs(y - rc.Bottom) <= 2) return r;
  }
  return -1;
}

void KGridView::ShowModelCursor() {
  if (TStringGrid* g = Grid()) viewport()->setCursor(CursorShapeOf(g->Cursor));
}

void KGridView::mousePressEvent(QMouseEvent* e) {
  TStringGrid* g = Grid();
  if (!g) return;
  setFocus(Qt::MouseFocusReason);
  QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    // A column border wins over a row border. A hit starts a resize that the model never sees as a
    // press, and the starting size and pointer coordinate are kept for it.
    int c = (g->Options() & goColSizing) ? ColumnBorderAt(at.x(), at.y()) : -1;
    int r = (g->Options() & goRowSizing) && c < 0 ? RowBorderAt(at.x(), at.y()) : -1;
    if (c >= 0 || r >= 0) {
      sizingCol_ = c;
      sizingRow_ = r;
      sizingStart_ = c >= 0 ? g->ColWidths(c) : g->RowHeights(r);
      sizingFrom_ = c >= 0 ? at.x() : at.y();
      return;
    }
  }
  TShiftState shift = ShiftOf(e->modifiers(), e->buttons() | e->button());
  TMouseButton button = ButtonOf(e->button());
  Renderer::Instance()->UserAction(
      [g, button, shift, at] { g->MouseDown(button, shift, at.x(), at.y()); });
  viewport()->update();
}

void KGridView::mouseMoveEvent(QMouseEvent* e) {
  TStringGrid* g = Grid();
  if (!g) return;
  QPoint at = e->position().toPoint();
  if (sizingCol_ >= 0 || sizingRow_ >= 0) {
    // The size follows the pointer from where the resize began and is at least 1. Example: a
    // column of 64 grabbed at x 200 is 94 at x 230, and 1 rather than −36 at x 100.
    int size = std::max(1, sizingStart_ + (sizingCol_ >= 0 ? at.x() : at.y()) - sizingFrom_);
    int c = sizingCol_, r = sizingRow_;
    Renderer::Instance()->UserAction([g, c, r, size] {
      if (c >= 0)
        g->SetColWidth(c, size);
      else
        g->SetRowHeight(r, size);
    });
    return;
  }
  TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
  Renderer::Instance()->UserAction([g, shift, at] { g->MouseMove(shift, at.x(), at.y()); });
  // The model's MouseMove may detach the grid. The resize cursor is offered only when no button is
  // held.
  if (!Grid() || e->buttons() != Qt::NoButton) return;
  // Over a column or row border of the titles the pointer offers resizing.
  if ((g->Options() & goColSizing) && ColumnBorderAt(at.x(), at.y()) >= 0)
    viewport()->setCursor(Qt::SplitHCursor);
  else if ((g->Options() & goRowSizing) && RowBorderAt(at.x(), at.y()) >= 0)
    viewport()->setCursor(Qt::SplitVCursor);
  else
    ShowModelCursor();
}

void KGridView::mouseReleaseEvent(QMouseEvent* e) {
  TStringGrid* g = Grid();
  if (!g) return;
  // Ending a resize is not passed on as a release. A TNewGrid hears of new column widths once
  // here, not on every move; nothing is sent for rows.
  if (sizingCol_ >= 0 || sizingRow_ >= 0) {
    bool columns = sizingCol_ >= 0;
    sizingCol_ = sizingRow_ = -1;
    if (auto* ng = dynamic_cast<TNewGrid*>(g); ng && columns)
      Renderer::Instance()->UserAction([ng] { ng->ColumnWidthsChanged(); });
    return;
  }
  QPoint at = e->position().toPoint();
  TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
  TMouseButton button = ButtonOf(e->button());
  Renderer::Instance()->UserAction(
      [g, button, shift, at] { g->MouseUp(button, shift, at.x(), at.y()); });
}

void KGridView::mouseDoubleClickEvent(QMouseEvent* e) {
  TStringGrid* g = Grid();
  if (!g) return;
  QPoint at = e->position().toPoint();
  // A double click on a title column border stops here and never reaches the model. The check runs
  // whether or not goColSizing is set.
  if (ColumnBorderAt(at.x(), at.y()) >= 0) return;
  TShiftState shift = ShiftOf(e->modifiers(), e->buttons() | e->button()) | ssDouble;
  TMouseButton button = ButtonOf(e->button());
  Renderer::Instance()->UserAction(
      [g, button, shift, at] { g->MouseDown(button, shift, at.x(), at.y()); });
}

void KGridView::wheelEvent(QWheelEvent* e) {
  TStringGrid* g = Grid();
  if (!g) return;
  QPoint d = e->angleDelta();
  bool sideways = d.x() != 0 || (e->modifiers() & Qt::ShiftModifier);
  // A notch is 120 units, so it scrolls 3 rows. Deltas under 40 give 0 and are dropped. With Shift
  // and only a vertical delta, that delta scrolls columns. A positive delta moves up or left.
  int steps = (sideways && d.x() != 0 ? d.x() : d.y()) / 40;  // three lines a notch
  if (steps == 0) return;
  Renderer::Instance()->UserAction([this, g, sideways, steps] {
    if (sideways)
      g->SetLeftCol(std::clamp(g->LeftCol() - steps, g->FixedCols(), MaxLeftCol()));
    else
      g->SetTopRow(std::clamp(g->TopRow() - steps, g->FixedRows(), MaxTopRow()));
  });
}

// Clamps the target to the data cells. It then either stretches the selection from the current
// cell (the anchor) to the target, when extending and goRangeSelect allows, or makes the target
// current.
void KGridView::MoveCurrent(int col, int row, bool extend) {
  TStringGrid* g = Grid();
  col = std::clamp(col, g->FixedCols(), std::max(g->FixedCols(), g->ColCount() - 1));
  row = std::clamp(row, g->FixedRows(), std::max(g->FixedRows(), g->RowCount() - 1));
  Renderer::Instance()->UserAction([&] {
    if (extend && (g->Options() & goRangeSelect)) {
      g->SetSelection({std::min(g->Col(), col), std::min(g->Row(), row), std::max(g->Col(), col),
                       std::max(g->Row(), row)});
    } else {
      g->FocusCell(col, row);
    }
    // Scroll the cell into view.
    if (row < g->TopRow()) {
      g->SetTopRow(row);
    } else {
      int avail = viewport()->height();
      for (int r = 0; r < g->FixedRows(); ++r) avail -= g->RowHeights(r) + 1;
      // Otherwise, find the smallest TopRow that still shows the row at the bottom. With 80 pixels
      // and rows of 20 including lines, row 10 gives top 7. The view only scrolls forward to it.
      int top = row, used = g->RowHeights(row) + 1;
      while (top > g->FixedRows() && used + g->RowHeights(top - 1) + 1 <= avail)
        used += g->RowHeights(--top) + 1;
      if (g->TopRow() < top) g->SetTopRow(top);
    }
    if (col < g->LeftCol()) {
      g->SetLeftCol(col);
    } else {
      int avail = viewport()->width();
      for (int c = 0; c < g->FixedCols(); ++c) avail -= g->ColWidths(c) + 1;
      int left = col, used = g->ColWidths(col) + 1;
      while (left > g->FixedCols() && used + g->ColWidths(left - 1) + 1 <= avail)
        used += g->ColWidths(--left) + 1;
      if (g->LeftCol() < left) g->SetLeftCol(left);
    }
  });
  // This is the moving end of a Shift selection, since Col and Row stay at the anchor. A plain
  // move forgets it.
  extendTo_ = extend ? QPoint(col, row) : QPoint(-1, -1);
}

void KGridView::keyPressEvent(QKeyEvent* e) {
  TStringGrid* g = Grid();
  if (!g) return;
  bool extend = e->modifiers() & Qt::ShiftModifier;
  QPoint from = extend && extendTo_.x() >= 0 ? extendTo_ : QPoint(g->Col(), g->Row());
  // A page leaves one row of the old view in sight: 10 visible rows page by 9.
  int page = std::max(1, g->VisibleRowCount() - 1);
  switch (e->key()) {
    case Qt::Key_Left:
      return MoveCurrent(from.x() - 1, from.y(), extend);
    case Qt::Key_Right:
      return MoveCurrent(from.x() + 1, from.y(), extend);
    case Qt::Key_Up:
      return MoveCurrent(from.x(), from.y() - 1, extend);
    case Qt::Key_Down:
      return MoveCurrent(from.x(), from.y() + 1, extend);
    case Qt::Key_PageUp:
      return MoveCurrent(from.x(), from.y() - page, extend);
    case Qt::Key_PageDown:
      return MoveCurrent(from.x(), from.y() + page, extend);
    // Home goes to the first data column, and with Ctrl to the first data row as well. End does
    // the same toward the last.
    case Qt::Key_Home:
      return MoveCurrent(g->FixedCols(),
                         e->modifiers() & Qt::ControlModifier ? g->FixedRows() : from.y(), extend);
    case Qt::Key_End:
      return MoveCurrent(g->ColCount() - 1,
                         e->modifiers() & Qt::ControlModifier ? g->RowCount() - 1 : from.y(),
                         extend);
    default:
      break;
  }
  QString t = e->text();
  // Printable ASCII from space to '~' goes to the model as a key press. Other keys go to the base
  // class.
  if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() < 0x7F) {
    char k = static_cast<char>(t[0].unicode());
    Renderer::Instance()->UserAction([g, k] { g->KeyPress(k); });
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

QString KGridView::ToolTipAt(QPoint at) const {
  auto* g = dynamic_cast<TNewGrid*>(Grid());
  if (!g) return {};
  int c = -1, r = -1;
  g->MouseToCell(at.x(), at.y(), c, r);
  if (c < 0 || r < 0) return {};
  return Q(g->CellHint(c, r));
}

bool KGridView::viewportEvent(QEvent* e) {
  // Tips are answered per cell here and the event is consumed. An empty hint hides any tip already
  // shown.
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    QString tip = ToolTipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void KGridView::contextMenuEvent(QContextMenuEvent* e) {
  TStringGrid* g = Grid();
  if (!g || !g->PopupMenu || g->Dragging()) return;
  // The earlier menu is freed from the event loop, not at once.
  if (popup_) popup_->deleteLater();
  popup_ = new QMenu(this);
  TPopupMenu* pm = g->PopupMenu;
  // OnPopup runs first so it can change the items. It may also detach the grid, hence the check
  // after it.
  if (pm->OnPopup) Renderer::Instance()->UserAction([pm] { pm->OnPopup(pm); });
  if (!Grid()) return;
  Renderer::Instance()->FillMenu(popup_, pm->Items());
  popup_->popup(e->globalPos());
}

}  // namespace kestrin::qt
