// The view of a string grid (and of TNewGrid, whose owner paints the cells
// through its three cell events): a virtual table that paints only the cells
// on screen, each through the grid's PaintCell on a Qt canvas, then the grid
// lines and the focus frame. Mouse presses, moves and releases go to the
// grid's MouseDown/MouseMove/MouseUp in the grid's own pixel coordinates;
// column borders in the title row can be dragged (then ColumnWidthsChanged);
// a right click opens the grid's popup menu; a drag the grid begins becomes a
// Qt drag carrying the drag text and the tag; a cell with a hint shows it as
// its tooltip.
#pragma once

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <functional>

#include "host/qt/Renderer.h"
#include "platform/Grids.h"

class QMimeData;

namespace kestrin::qt {

// The MIME type of a dragged grid's tag (decimal text); the drag text goes
// as plain text.
constexpr const char* kGridTagMime = "application/x-kestrin-grid-tag";

class KGridView : public QAbstractScrollArea, public BoundWidget {
 public:
  explicit KGridView(TStringGrid* grid);
  void Sync(const std::string& property) override;
  TStringGrid* Grid() const { return dynamic_cast<TStringGrid*>(model_); }

  // Cells painted by the last paint (benchmarks and tests).
  int CellsPainted() const { return cellsPainted_; }
  // The data a drag of the grid carries.
  static QMimeData* DragData(const TStringGrid& grid);
  // Runs a drag (the default runs a QDrag); tests put their own here.
  std::function<void(QMimeData*)> RunDrag;
  // The popup menu on screen, if any.
  QMenu* Popup() const { return popup_; }
  // The tooltip of the cell under a point of the viewport (empty for none).
  QString ToolTipAt(QPoint at) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  void UpdateScrollBars();
  int MaxTopRow() const;
  int MaxLeftCol() const;
  // The column whose right border is under x in the title rows, or -1.
  int ColumnBorderAt(int x, int y) const;
  int RowBorderAt(int x, int y) const;
  void ShowModelCursor();
  void MoveCurrent(int col, int row, bool extend);
  void StartDrag();

  int cellsPainted_ = 0;
  bool syncing_ = false;
  bool dragQueued_ = false;
  int sizingCol_ = -1, sizingRow_ = -1;
  int sizingStart_ = 0, sizingFrom_ = 0;
  QPointer<QMenu> popup_;
  QPoint extendTo_{-1, -1};  // the moving corner of a keyboard selection
};

}  // namespace kestrin::qt
