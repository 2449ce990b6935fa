// Large blocks a query fills once: a master grid of a million rows is
// hundreds of megabytes of cells, and on first write every 4 KB page of it
// costs the system a fault of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrin {

// Asks the system to back the block with huge pages where it can, so that
// its first writes fault once per 2 MB instead of once per 4 KB page. Only
// worth it before the block is written; blocks under a few megabytes are
// left alone. Nothing changes in what the block holds.
void AdviseHugePages(void* block, size_t bytes);

}  // namespace kestrin
