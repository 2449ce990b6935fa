// The C allocator's set-up at start-up, for each host's main and for any
// program that stands in for a host (the click benchmarks). A long query
// writes hundreds of megabytes it has just allocated: a master grid of a
// million rows and a million titles too long to sit inside their texts. On
// first write every 4 KB page of that costs the system a fault of its own.
//
// Blocks up to 32 MB come from the heap rather than from mappings of their
// own; the heap grows 512 MB at a time and keeps that much free when it
// shrinks; the first 512 MB are reserved now and backed by huge pages where
// the system has them (one fault per 2 MB). This is address space: pages are
// taken when first written, and freed pages are kept for the next query
// rather than given back. Nothing is done under the address sanitizer, whose
// allocator is its own, nor outside the GNU C library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/LargeBlocks.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define KESTRIN_TUNE_ALLOCATOR 1
#endif

namespace kestrin {

inline void TuneAllocator() {
#ifdef KESTRIN_TUNE_ALLOCATOR
  constexpr int kMidBlock = 32 << 20;  // the largest block the heap serves
  constexpr int kReserve = 512 << 20;  // how far the heap grows at a time
  mallopt(M_MMAP_THRESHOLD, kMidBlock);
  mallopt(M_TOP_PAD, kReserve);
  mallopt(M_TRIM_THRESHOLD, kReserve);
  // One block larger than the heap's free top makes it grow now, by the
  // reservation; freed, it leaves all of that free for what follows.
  void* volatile grow = std::malloc(kMidBlock / 2);
  std::free(grow);
  // Huge pages for the whole heap as it now stands.
  if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
      unsigned long lo = 0, hi = 0;
      if (!std::strstr(line, "[heap]") || std::sscanf(line, "%lx-%lx", &lo, &hi) != 2) continue;
      AdviseHugePages(reinterpret_cast<void*>(lo), hi - lo);
      break;
    }
    std::fclose(maps);
  }
#endif
}

}  // namespace kestrin
