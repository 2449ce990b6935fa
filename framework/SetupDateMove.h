// How a saved setup run on another day moves its dates (kestrin-run's
// options): the value a host hands the module form with the setup's name.
#pragma once

#include <string>

namespace kestrin {

// How to move a setup's dates.
struct TSetupDateMove {
  std::string End;  // the day (YYYYMMDD) the query ends on; empty keeps the setup's end
  int Days = 0;     // from 1: the query covers the Days days that end on the end day
  bool Moves() const { return !End.empty() || Days > 0; }
};

}  // namespace kestrin
