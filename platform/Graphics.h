// Fonts, brushes and the canvas that cells and reports are drawn on. Text
// measurement comes from the front end: the default metrics are deterministic
// (a CJK character is two columns of |height|/2 pixels), so tests can assert
// widths and row heights; the desktop host installs real font metrics.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CellTable.h"
#include "platform/Export.h"
#include "platform/Types.h"

namespace kestrin {

class KESTRIN_EXPORT TFont {
 public:
  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  int Height() const { return height_; }
  TColor Color() const { return color_; }
  int Charset() const { return charset_; }
  TFontStyles Style() const { return style_; }
  bool HasStyle(TFontStyle s) const { return (style_ & s) != 0; }

  void SetName(const std::string& v) { name_ = v, Changed(); }
  // Point size; the pixel height follows at 96 pixels per inch.
  void SetSize(int pt);
  // Pixel height (negative: character height); the point size follows.
  void SetHeight(int px);
  void SetColor(TColor v) { color_ = v, Changed(); }
  void SetCharset(int v) { charset_ = v, Changed(); }
  void SetStyle(TFontStyles v) { style_ = v, Changed(); }
  void Assign(const TFont& f);
  bool operator==(const TFont& o) const {
    return name_ == o.name_ && size_ == o.size_ && height_ == o.height_ && color_ == o.color_ &&
           charset_ == o.charset_ && style_ == o.style_;
  }

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::string name_ = "細明體";
  int size_ = 9;
  int height_ = -12;
  TColor color_ = clWindowText;
  int charset_ = 1;
  TFontStyles style_ = 0;
};

struct TBrush {
  TColor Color = clWindow;
};

// Text measurement of a front end.
class KESTRIN_EXPORT TTextMetrics {
 public:
  virtual ~TTextMetrics() = default;
  virtual int TextWidth(const TFont& font, std::string_view text) = 0;
  virtual int TextHeight(const TFont& font, std::string_view text) = 0;
  // Widens widths[c] to the widest non-empty text of column c of cells over
  // the rows from firstRow on. The default measures every cell; metrics that
  // can rule texts out more cheaply override it.
  virtual void WidestInColumns(const TFont& font, const TCellTable& cells, size_t firstRow,
                               std::vector<int>& widths);
};

// Display columns of a UTF-8 text: East Asian wide characters count two.
int DisplayColumns(std::string_view utf8);
// Splits UTF-8 text into code points (as texts), for wrapping and padding.
std::vector<std::string> Utf8Chars(const std::string& utf8);

// Deterministic metrics: |height|/2 pixels a column, |height| pixels a line.
class KESTRIN_EXPORT THeadlessMetrics : public TTextMetrics {
 public:
  int TextWidth(const TFont& font, std::string_view text) override;
  int TextHeight(const TFont& font, std::string_view text) override;
  // A text is never wider than its byte count in columns, so most cells of
  // a column are ruled out without decoding them.
  void WidestInColumns(const TFont& font, const TCellTable& cells, size_t firstRow,
                       std::vector<int>& widths) override;
};

// The metrics in force (the headless ones unless a front end installed others).
TTextMetrics& DefaultMetrics();
void SetDefaultMetrics(std::unique_ptr<TTextMetrics> m);

enum TDrawTextFlag { dtLeft = 0, dtWordBreak = 1, dtNoPrefix = 2, dtCalcRect = 4 };

// A canvas: brush and font in force, measurement and drawing. The base class
// draws nothing and records every drawing call; front ends override the
// Do* operations to paint for real.
class KESTRIN_EXPORT TCanvas {
 public:
  explicit TCanvas(TTextMetrics* metrics = nullptr)
      : metrics_(metrics ? metrics : &DefaultMetrics()) {}
  virtual ~TCanvas() = default;

  TBrush Brush;
  TFont Font;

  int TextWidth(std::string_view s) { return metrics_->TextWidth(Font, s); }
  TTextMetrics& Metrics() { return *metrics_; }
  int TextHeight(std::string_view s) { return metrics_->TextHeight(Font, s); }
  void FillRect(const TRect& r);
  void TextOut(int x, int y, const std::string& s);
  // Draws text into r; with dtWordBreak it wraps at blanks (and between CJK
  // characters) to r's width. Returns the height of the drawn text.
  int DrawText(const std::string& s, const TRect& r, int flags);
  // The wrapped lines DrawText would draw.
  std::vector<std::string> WrapLines(const std::string& s, int width);

  struct Op {
    enum Kind { Fill, Text } kind;
    TRect rect;
    std::string text;
    TColor brush;
    TColor fontColor;
  };
  const std::vector<Op>& Ops() const { return ops_; }
  void ClearOps() { ops_.clear(); }
  bool Recording = true;

 protected:
  virtual void DoFillRect(const TRect& r) {}
  virtual void DoTextLine(int x, int y, const TRect& clip, const std::string& line) {}

 private:
  TTextMetrics* metrics_;
  std::vector<Op> ops_;
};

}  // namespace kestrin
