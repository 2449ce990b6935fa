// Fonts, deterministic text metrics and the recording canvas.
#include "platform/Graphics.h"

#include <algorithm>
#include <cstdlib>

namespace kestrin {

// Rounds pt × 96 / 72 to the nearest pixel, negated: 9 pt gives -(864 + 36) / 72 = -12, the
// defaults' pair.
void TFont::SetSize(int pt) {
  size_ = pt;
  height_ = -(pt * 96 + 36) / 72;
  Changed();
}

// Rounds |px| × 72 / 96 back to points with the sign dropped: -12 gives (864 + 48) / 96 = 9.
void TFont::SetHeight(int px) {
  height_ = px;
  size_ = (std::abs(px) * 72 + 48) / 96;
  Changed();
}

// Copies the six fields but not OnChange, and reports one change rather than one per field.
void TFont::Assign(const TFont& f) {
  name_ = f.name_, size_ = f.size_, height_ = f.height_, color_ = f.color_;
  charset_ = f.charset_, style_ = f.style_;
  Changed();
}

// The lead byte sets how many continuation bytes follow (none below 0x80, one below 0xE0, two
// below 0xF0, else three), each adding six bits; i stops at the text's end on a cut-off sequence.
// Example: C3 A9 gives 0xE9.
static uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
  ++i;
  for (int k = 0; k < n && i < s.size(); ++k, ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

static bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Leading ASCII bytes are counted without decoding; the rest is decoded one code point at a time.
int DisplayColumns(std::string_view utf8) {
  size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
  int cols = static_cast<int>(ascii);
  for (size_t i = ascii; i < utf8.size();) cols += IsWide(DecodeUtf8(utf8, i)) ? 2 : 1;
  return cols;
}

std::vector<std::string> Utf8Chars(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    DecodeUtf8(utf8, i);
    out.push_back(utf8.substr(start, i - start));
  }
  return out;
}

// Display columns times |height| / 2 pixels, at least one: height -12 gives 6 pixels a column.
int THeadlessMetrics::TextWidth(const TFont& font, std::string_view text) {
  int col = std::max(1, std::abs(font.Height()) / 2);
  return DisplayColumns(text) * col;
}

// Only the first min(ColCount, widths.size()) columns are measured; other widths are left as they
// are.
void TTextMetrics::WidestInColumns(const TFont& font, const TCellTable& cells, size_t firstRow,
                                   std::vector<int>& widths) {
  const size_t n = std::min(static_cast<size_t>(cells.ColCount()), widths.size());
  for (int r = static_cast<int>(firstRow); r < cells.RowCount(); ++r) {
    const TRowTexts row = cells.RowTexts(r);
    for (size_t c = 0; c < n; ++c)
      if (!row[c].empty()) widths[c] = std::max(widths[c], TextWidth(font, row[c]));
  }
}

void THeadlessMetrics::WidestInColumns(const TFont& font, const TCellTable& cells, size_t firstRow,
                                       std::vector<int>& widths) {
  const int col = std::max(1, std::abs(font.Height()) / 2);
  const size_t n = std::min(static_cast<size_t>(cells.ColCount()), widths.size());
  std::vector<size_t> most(widths.size(), 0);  // display columns of the widest so far
  for (int r = static_cast<int>(firstRow); r < cells.RowCount(); ++r) {
    const TRowTexts row = cells.RowTexts(r);
    for (size_t c = 0; c < n; ++c) {
      const std::string_view s = row[c];
      // A narrow character takes at least one byte and a wide one at least three, so bytes bound
      // columns: a 5-byte text is skipped once 5 columns were seen.
      if (s.size() <= most[c]) continue;  // cannot be wider
      most[c] = std::max(most[c], static_cast<size_t>(DisplayColumns(s)));
    }
  }
  for (size_t c = 0; c < most.size(); ++c)
    widths[c] = std::max(widths[c], static_cast<int>(most[c]) * col);
}

int THeadlessMetrics::TextHeight(const TFont& font, std::string_view) {
  return std::abs(font.Height());
}

namespace {
std::unique_ptr<TTextMetrics>& Metrics() {
  static std::unique_ptr<TTextMetrics> m = std::make_unique<THeadlessMetrics>();
  return m;
}
}  // namespace

TTextMetrics& DefaultMetrics() {
  return *Metrics();
}
void SetDefaultMetrics(std::unique_ptr<TTextMetrics> m) {
  // A null pointer puts fresh headless metrics back.
  Metrics() = m ? std::move(m) : std::make_unique<THeadlessMetrics>();
}

void TCanvas::FillRect(const TRect& r) {
  if (Recording) ops_.push_back({Op::Fill, r, {}, Brush.Color, Font.Color()});
  DoFillRect(r);
}

void TCanvas::TextOut(int x, int y, const std::string& s) {
  TRect r{x, y, x + TextWidth(s), y + TextHeight(s)};
  if (Recording) ops_.push_back({Op::Text, r, s, Brush.Color, Font.Color()});
  DoTextLine(x, y, r, s);
}

// At 6 pixels a column and width 30, "ab cd ef" gives runs "ab ", "cd " and "ef": "ab cd " is 36
// pixels, so "ab" ends a line and "cd ef", exactly 30, fits.
std::vector<std::string> TCanvas::WrapLines(const std::string& s, int width) {
  std::vector<std::string> lines;
  std::string line;
  // Break candidates: after a blank, and before or after any wide character.
  auto chars = Utf8Chars(s);
  size_t i = 0;
  while (i < chars.size()) {
    if (chars[i] == "\n") {
      // A newline ends the line as it stands, blanks included.
      lines.push_back(line), line.clear(), ++i;
      continue;
    }
    // The next unbreakable run: a word of narrow characters, or one wide one.
    size_t j = i;
    std::string word;
    if (DisplayColumns(chars[i]) == 2) {
      word = chars[j++];
    } else {
      while (j < chars.size() && chars[j] != " " && chars[j] != "\n" &&
             DisplayColumns(chars[j]) == 1)
        word += chars[j++];
      // One following blank joins the word; further blanks become runs of their own.
      if (j < chars.size() && chars[j] == " ") word += chars[j++];
    }
    // An empty line is never broken, so a run wider than width is not split but overflows a line
    // of its own.
    if (!line.empty() && TextWidth(line + word) > width) {
      // Trailing blanks do not count at a break.
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
      line.clear();
    }
    line += word;
    i = j;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // Pushed even when empty: empty text gives one empty line.
  lines.push_back(line);
  return lines;
}

int TCanvas::DrawText(const std::string& s, const TRect& r, int flags) {
  std::vector<std::string> lines =
      (flags & dtWordBreak) ? WrapLines(s, r.Width()) : std::vector<std::string>{s};
  int lh = TextHeight("Wg");
  if (!(flags & dtCalcRect)) {
    int y = r.Top;
    for (const auto& line : lines) {
      // The first line is always drawn, even into a rectangle of no height; each line's rectangle
      // is cut at r.Bottom.
      if (y >= r.Bottom && y != r.Top) break;
      TRect lr{r.Left, y, r.Right, std::min(r.Bottom, y + lh)};
      if (Recording) ops_.push_back({Op::Text, lr, line, Brush.Color, Font.Color()});
      DoTextLine(r.Left, y, lr, line);
      y += lh;
    }
  }
  // Counts every line, drawn or not, also under dtCalcRect: three lines of 12 pixels give 36.
  return static_cast<int>(lines.size()) * lh;
}

}  // namespace kestrin
