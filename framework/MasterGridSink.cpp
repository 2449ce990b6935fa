// The module form's fetch sink.
#include "framework/MasterGridSink.h"

#include <algorithm>
#include <climits>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Grids.h"

namespace kestrin {

// The fixed row and column counts are read before AssignTable and written back after it, so the
// incoming table cannot change them.
void TMasterGridSink::Table(TCellBlock&& cells) {
  const int fixedCols = grid_->FixedCols(), fixedRows = grid_->FixedRows();
  grid_->AssignTable(std::move(cells));
  grid_->SetFixedCols(fixedCols);
  grid_->SetFixedRows(fixedRows);
}

void TMasterGridSink::Progress(size_t done, size_t total) {
  if (!gauge_) return;
  // A total of 0 becomes a maximum of 1, so the maximum is never zero. Both values are clamped to
  // INT_MAX.
  gauge_->MaxValue = static_cast<int>(std::min<size_t>(std::max<size_t>(total, 1), INT_MAX));
  gauge_->Progress = static_cast<int>(std::min<size_t>(done, INT_MAX));
}

bool TMasterGridSink::StopRequested() {
  return Application()->PollWork();
}

}  // namespace kestrin
