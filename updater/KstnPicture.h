// The updater window's picture: a 400 × 300 GIF image drawn by tools/MakeKstnGif.cpp at
// build time and compiled into the program, so the window carries it with itself.
#pragma once

#include <cstddef>

namespace kestrin::updater {

extern const unsigned char kKstnGif[];
extern const std::size_t kKstnGifSize;

inline constexpr int kPictureWidth = 400;
inline constexpr int kPictureHeight = 300;

}  // namespace kestrin::updater
