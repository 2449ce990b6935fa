// Build-time tool: draws the updater's 400 × 300 picture (the word KSTN in block letters
// over a small bar chart, in a gold frame) and writes it as a GIF file and as a C++ source
// holding the same bytes.
//   MakeKstnGif OUT.gif OUT.cpp
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The picture's size in pixels; every pixel index is y * kWidth + x, so the buffer from Draw holds
// 400 × 300 = 120000 colour indices.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Indices 0 to 31 are a blend from dark to lighter blue, and the named colours take 32 to 37, so
// every index used fits below 64.
constexpr int kGradientColours = 32;
constexpr int kWhite = 32, kShadow = 33, kGold = 34, kRed = 35, kGreen = 36, kGrey = 37;
constexpr int kMinCodeSize = 6;  // a 64-entry colour table

struct TRgb {
  uint8_t r, g, b;
};

// Entry i moves each channel linearly from its first to its second value. For example, red at i =
// 16 is 10 + 12 * 16 / 31 = 16, and i = 31 gives 22 exactly.
std::array<TRgb, 64> Palette() {
  std::array<TRgb, 64> p{};
  for (int i = 0; i < kGradientColours; ++i) {
    auto mix = [i](int a, int b) {
      return static_cast<uint8_t>(a + (b - a) * i / (kGradientColours - 1));
    };
    p[i] = {mix(10, 22), mix(24, 84), mix(60, 112)};
  }
  p[kWhite] = {250, 250, 245};
  p[kShadow] = {4, 10, 26};
  p[kGold] = {212, 175, 55};
  p[kRed] = {222, 64, 58};
  p[kGreen] = {64, 178, 104};
  p[kGrey] = {170, 180, 190};
  return p;
}

// 5 × 7 block letters.
const char* const kLetters[4][7] = {
    {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"},  // K
    {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."},  // S
    {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."},  // T
    {"X...X", "X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"},  // N
};

// Each later fill paints over earlier ones, so the order of the steps sets what stays on top:
// gradient, then frame, then letter shadows, letters and bars.
std::vector<uint8_t> Draw() {
  std::vector<uint8_t> px(kWidth * kHeight);
  auto fill = [&](int x0, int y0, int w, int h, uint8_t c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) px[y * kWidth + x] = c;
  };
  // Row y gets colour y * 32 / 300, so the top row is 0 and row 299 is 31, darkest at the top.
  for (int y = 0; y < kHeight; ++y)
    fill(0, y, kWidth, 1, static_cast<uint8_t>(y * kGradientColours / kHeight));
  // Frame.
  fill(0, 0, kWidth, 4, kGold);
  fill(0, kHeight - 4, kWidth, 4, kGold);
  fill(0, 0, 4, kHeight, kGold);
  fill(kWidth - 4, 0, 4, kHeight, kGold);
  // KSTN: cells of 12 pixels, 20 pixels between letters, shadow first.
  const int cell = 12, gap = 20, x0 = 50, y0 = 44;
  // The shadow pass draws every letter 4 pixels down and right, and the white pass covers it,
  // leaving a dark edge. Each letter starts 80 pixels after the last (5 cells of 12 plus 20), so N
  // spans x 290 to 349.
  for (int pass = 0; pass < 2; ++pass) {
    int shift = pass == 0 ? 4 : 0;
    uint8_t colour = pass == 0 ? kShadow : kWhite;
    for (int l = 0; l < 4; ++l)
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (kLetters[l][row][col] == 'X')
            fill(x0 + l * (5 * cell + gap) + col * cell + shift, y0 + row * cell + shift, cell - 1,
                 cell - 1, colour);
  }
  // A small bar chart on a base line.
  const int heights[12] = {14, 22, 18, 30, 26, 38, 34, 46, 42, 52, 48, 60};
  const int base = 262;
  // Bar i stands at x = 56 + 24i and rises from y = base - height to base - 1. Even bars are red
  // and odd ones green, and the last bar ends at x 335.
  for (int i = 0; i < 12; ++i) {
    fill(56 + i * 24, base - heights[i], 16, heights[i], i % 2 == 0 ? kRed : kGreen);
  }
  fill(48, base, 304, 2, kGrey);
  return px;
}

// GIF's variable-length LZW, packed little-endian into bytes.
class TLzwWriter {
 public:
  // Bits go in from the low end. With count_ below 8 on entry and codes of at most 12 bits, no
  // more than 19 bits are ever pending, which fits in bits_.
  void Put(int code, int size) {
    bits_ |= static_cast<uint32_t>(code) << count_;
    count_ += size;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // Pads the last partial byte with zero bits.
  std::vector<uint8_t> Finish() {
    if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t bits_ = 0;
  int count_ = 0;
};

// next[p][k] is the code for string p followed by pixel k, or -1 if that string has no code yet.
// Codes 64 and 65 are clear and end, so new strings start at 66.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& px) {
  const int clear = 1 << kMinCodeSize;
  const int end = clear + 1;
  std::vector<std::array<int16_t, 1 << kMinCodeSize>> next(4096);
  auto reset = [&] {
    for (auto& row : next) row.fill(-1);
  };
  reset();
  TLzwWriter out;
  int codeSize = kMinCodeSize + 1;
  int lastCode = end;
  out.Put(clear, codeSize);
  int prefix = px[0];
  // The loop extends the prefix while a code for it exists. Otherwise it writes the prefix and
  // keeps prefix+pixel as the next code.
  for (size_t i = 1; i < px.size(); ++i) {
    int k = px[i];
    if (next[prefix][k] >= 0) {
      prefix = next[prefix][k];
      continue;
    }
    out.Put(prefix, codeSize);
    if (lastCode < 4095) {
      next[prefix][k] = static_cast<int16_t>(++lastCode);
      // When the new code reaches 128, later codes take 8 bits, and so on up to 12.
      if (lastCode >= (1 << codeSize)) ++codeSize;
    } else {
      out.Put(clear, codeSize);
      reset();
      codeSize = kMinCodeSize + 1;
      lastCode = end;
    }
    prefix = k;
  }
  out.Put(prefix, codeSize);
  out.Put(end, codeSize);
  return out.Finish();
}

std::vector<uint8_t> Gif() {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a'};
  auto u16 = [&](int v) {
    g.push_back(static_cast<uint8_t>(v & 0xFF));
    g.push_back(static_cast<uint8_t>(v >> 8));
  };
  u16(kWidth);
  u16(kHeight);
  // 0xF0 | 5 sets a global table of 2^(5+1) = 64 entries.
  g.push_back(0xF0 | (kMinCodeSize - 1));  // global colour table, 8-bit depth, 64 entries
  g.push_back(0);                          // background colour
  g.push_back(0);                          // aspect ratio
  for (const TRgb& c : Palette()) g.insert(g.end(), {c.r, c.g, c.b});
  g.push_back(0x2C);  // image descriptor
  u16(0);
  u16(0);
  u16(kWidth);
  u16(kHeight);
  g.push_back(0);
  g.push_back(kMinCodeSize);
  std::vector<uint8_t> data = Compress(Draw());
  // GIF image data goes in blocks of at most 255 bytes, each after its length byte.
  for (size_t at = 0; at < data.size(); at += 255) {
    size_t n = std::min<size_t>(255, data.size() - at);
    g.push_back(static_cast<uint8_t>(n));
    g.insert(g.end(), data.begin() + static_cast<long>(at),
             data.begin() + static_cast<long>(at + n));
  }
  g.push_back(0);     // end of image data
  g.push_back(0x3B);  // trailer
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeKstnGif OUT.gif OUT.cpp\n");
    return 2;
  }
  std::vector<uint8_t> gif = Gif();
  // Only the C++ stream's state is checked at the end.
  std::ofstream(argv[1], std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
  std::ofstream cpp(argv[2]);
  cpp << "// Generated by MakeKstnGif: the updater's picture.\n"
         "#include \"updater/KstnPicture.h\"\n\n"
         "namespace kestrin::updater {\n\n"
         "const unsigned char kKstnGif[] = {";
  for (size_t i = 0; i < gif.size(); ++i) {
    // Writes the bytes in decimal, 16 to a line.
    cpp << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<int>(gif[i]) << ',';
  }
  cpp << "\n};\nconst std::size_t kKstnGifSize = sizeof kKstnGif;\n\n}  // namespace "
         "kestrin::updater\n";
  if (!cpp) {
    std::fprintf(stderr, "MakeKstnGif: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
