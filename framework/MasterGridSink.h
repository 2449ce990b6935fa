// The module form's fetch sink: a fetched table becomes the hidden master
// grid, the progress gauge counts the codes fetched, and between two codes
// the application delivers pending messages and the user's input, through
// which the fetch's Cancel button and Esc stop it.
#pragma once

#include "contracts/FetchRequest.h"

namespace kestrin {

class TStringGrid;
class TGauge;

class TMasterGridSink final : public TFetchSink {
 public:
  // grid and gauge belong to the form (its components) and outlive the
  // fetch; gauge may be null.
  TMasterGridSink(TStringGrid* grid, TGauge* gauge) : grid_(grid), gauge_(gauge) {}

  // The table's texts are moved into the grid whole; its fixed rows and
  // columns stay as they were.
  void Table(TCellBlock&& cells) override;
  // The gauge's maximum is the number of codes (at least 1), its position
  // the codes in.
  void Progress(size_t done, size_t total) override;
  // TApplication::PollWork: true when the user asked the running work to stop.
  bool StopRequested() override;

 private:
  TStringGrid* grid_;
  TGauge* gauge_;
};

}  // namespace kestrin
