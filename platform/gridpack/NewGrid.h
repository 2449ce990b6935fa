// TNewGrid: the grid control of the view grid and the statistics windows. A
// string grid that asks its owner how to paint each cell (colour, then
// alignment, then the owner's own drawing), fits columns to their texts,
// sorts its data rows with a caller's compare function and carries a drag text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Export.h"
#include "platform/Grids.h"

namespace kestrin {

// Alignment of a cell: horizontal 0 left, 1 right, 2 centre; vertical 0 top,
// 1 bottom, 2 centre.
struct TFormatOptions {
  int HorAlign = 0;
  int VerAlign = 0;
};

using TCompareFunc = int (*)(std::string_view a, std::string_view b);

// Reads a text as a number; false when the text is not one.
using TNumberReader = bool (*)(std::string_view text, double& value);

struct TSortOptions {
  uint8_t SortKind = 4;   // 4: the caller's compare function
  uint8_t Direction = 0;  // 0 ascending, 1 descending
  TCompareFunc Compare = nullptr;
  // When set, Compare is not called: each cell is read once with this, and
  // two cells compare as numbers when both read as numbers, else as texts
  // byte by byte (the rule of a Compare built on the same reader).
  TNumberReader Number = nullptr;
};

using TGetCellColorEvent = std::function<void(TObject* Sender, int ARow, int ACol,
                                              TGridDrawState State, TBrush& ABrush, TFont& AFont)>;
using TGetCellFormatEvent = std::function<void(
    TObject* Sender, int Col, int Row, TGridDrawState State, TFormatOptions& FormatOptions)>;
using TAfDrawCellEvent =
    std::function<void(TObject* Sender, int Col, int Row, const TRect& Rect, TGridDrawState State,
                       const TFormatOptions& FormatOptions)>;
// Widens the widths FitColumns measured on the stored texts (before padding)
// to the texts the owner paints in their place.
using TFitShownTextEvent =
    std::function<void(TObject* Sender, TCanvas& Measure, std::vector<int>& Widths)>;
// The hint (tooltip) of a cell; empty for none.
using TGetCellHintEvent = std::function<std::string(TObject* Sender, int Col, int Row)>;

class KESTRIN_EXPORT TNewGrid : public TStringGrid {
 public:
  explicit TNewGrid(TComponent* owner);
  const char* ClassName() const override { return "TNewGrid"; }

  Prop<bool> ClickSorting{this, "ClickSorting", true};
  Prop<bool> StockStyle{this, "StockStyle", true};
  void SetProportionalScrollBars(bool v) { proportional_ = v; }
  bool ProportionalScrollBars() const { return proportional_; }

  TGetCellColorEvent OnGetCellColor;
  TGetCellFormatEvent OnGetCellFormat;
  TAfDrawCellEvent OnAfDrawCell;
  TNotifyEvent OnColumnWidthsChanged;
  TFitShownTextEvent OnFitShownText;
  TGetCellHintEvent OnGetCellHint;

  std::string CellHint(int col, int row) {
    return OnGetCellHint ? OnGetCellHint(this, col, row) : std::string();
  }

  // The canvas the grid paints on while an event runs (owners draw on it).
  TCanvas* Canvas() const { return canvas_; }

  // Moves the current cell there and scrolls it into view.
  void GotoCell(int col, int row);
  // Fits each column to the widest text in it, as painted, plus padding
  // (capped by the owner).
  void FitColumns(bool includeTitles, int padding);
  void RowTitlesChanged(int row) { Changed("RowTitles"); }
  // Sorts the data rows (below the fixed rows) by one column with a stable
  // sort; permutation receives, for each new position, the old data-row index.
  // With initial, the rows are taken in that order (old data-row indices)
  // before sorting, so rows that tie keep that order.
  void SortByColumn(int col, const TSortOptions& options, std::vector<int>* permutation = nullptr,
                    const std::vector<int>* initial = nullptr);
  // Puts the data rows in order: new data row i is old data row order[i]
  // (a permutation of 0 .. data rows - 1), row heights included.
  void PermuteRows(const std::vector<int>& order);
  // The user resized columns.
  void ColumnWidthsChanged();

  std::string DragText;

 protected:
  void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                TGridDrawState state) override;

 private:
  bool proportional_ = true;
  TCanvas* canvas_ = nullptr;
};

}  // namespace kestrin
