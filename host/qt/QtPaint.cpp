// Colours, fonts, metrics and the painter canvas.
#include "host/qt/QtPaint.h"

#include <QFontDatabase>
#include <cstdlib>

namespace kestrin::qt {

QColor ToQColor(TColor c) {
  TColor rgb = ColorToRGB(c);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

namespace {

QStringList Installed(std::initializer_list<const char*> families) {
  QStringList found;
  for (const char* f : families)
    if (QFontDatabase::hasFamily(QString::fromUtf8(f))) found << QString::fromUtf8(f);
  return found;
}

// The Windows fonts the system names, drawn with an installed CJK font. The
// fixed-pitch ones (a Latin character half as wide as a Chinese one), in
// which the reports are laid out column by column, get a monospaced CJK font.
void InstallSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList cjk =
      Installed({"WenQuanYi Micro Hei", "Noto Sans CJK TC", "Noto Sans CJK SC", "AR PL UMing TW"});
  const QStringList mono = Installed({"WenQuanYi Zen Hei Mono", "WenQuanYi Micro Hei Mono",
                                      "Noto Sans Mono CJK TC", "Noto Sans Mono CJK SC"}) +
                           cjk;
  if (mono.isEmpty()) return;
  for (const char* name : {"細明體", "MingLiU", "新宋体", "NSimSun", "Courier New"})
    QFont::insertSubstitutions(QString::fromUtf8(name), mono);
  if (cjk.isEmpty()) return;
  for (const char* name : {"新細明體", "標楷體", "PMingLiU", "宋体", "SimSun", "微軟正黑體",
                           "Microsoft JhengHei", "MS Sans Serif"})
    QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
}

}  // namespace

QFont ToQFont(const TFont& f) {
  InstallSubstitutions();
  QFont q(Q(f.Name()));
  q.setPixelSize(std::max(1, std::abs(f.Height())));
  q.setBold(f.HasStyle(fsBold));
  q.setItalic(f.HasStyle(fsItalic));
  q.setUnderline(f.HasStyle(fsUnderline));
  q.setStrikeOut(f.HasStyle(fsStrikeOut));
  return q;
}

std::string FontKey(const TFont& f) {
  return f.Name() + '\x1f' + std::to_string(f.Height()) + '\x1f' + std::to_string(f.Style());
}

const QFontMetrics& TQtMetrics::MetricsOf(const TFont& font) {
  std::string key = FontKey(font);
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, QFontMetrics(ToQFont(font))).first;
  return it->second;
}

int TQtMetrics::TextWidth(const TFont& font, std::string_view text) {
  return MetricsOf(font).horizontalAdvance(Q(text));
}

int TQtMetrics::TextHeight(const TFont& font, std::string_view) {
  return MetricsOf(font).height();
}

void InstallQtMetrics() {
  SetDefaultMetrics(std::make_unique<TQtMetrics>());
}

TQtCanvas::TQtCanvas(QPainter& painter) : painter_(painter) {
  Recording = false;
}

void TQtCanvas::DoFillRect(const TRect& r) {
  painter_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

void TQtCanvas::DoTextLine(int x, int y, const TRect& clip, const std::string& line) {
  if (line.empty() || clip.Width() <= 0 || clip.Height() <= 0) return;
  std::string key = FontKey(Font);
  if (key != fontKey_) {
    painter_.setFont(ToQFont(Font));
    fontKey_ = key;
  }
  painter_.setPen(ToQColor(Font.Color()));
  // Text is cut at the clip's right and bottom edges (Qt clips only text
  // that does not fit); no mnemonic underlining.
  QRect box(x, y, clip.Right - x, clip.Bottom - y);
  painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Q(line));
}

}  // namespace kestrin::qt
