// Painting the widget model with Qt: colours and fonts of the model as Qt
// values, text measurement over QFontMetrics (installed as the model's default
// metrics so fitted columns and wrapped rows use the real font), and a canvas
// that draws the grid's cells with a QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <string>
#include <unordered_map>

#include "platform/Graphics.h"

namespace kestrin::qt {

QColor ToQColor(TColor c);
// The Qt font of a model font: family, pixel height, styles. Windows font
// names the system uses are mapped to an installed CJK font.
QFont ToQFont(const TFont& f);
inline QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string S(const QString& s) {
  return s.toUtf8().toStdString();
}

// Real text metrics, cached per font.
class TQtMetrics : public TTextMetrics {
 public:
  int TextWidth(const TFont& font, std::string_view text) override;
  int TextHeight(const TFont& font, std::string_view text) override;
  const QFontMetrics& MetricsOf(const TFont& font);

 private:
  std::unordered_map<std::string, QFontMetrics> cache_;
};

// Installs TQtMetrics as the model's default metrics (needs a QGuiApplication).
void InstallQtMetrics();

// A canvas that paints on a QPainter. The painter must outlive the canvas.
class TQtCanvas : public TCanvas {
 public:
  explicit TQtCanvas(QPainter& painter);

 protected:
  void DoFillRect(const TRect& r) override;
  void DoTextLine(int x, int y, const TRect& clip, const std::string& line) override;

 private:
  QPainter& painter_;
  std::string fontKey_;
};

// A key that tells fonts apart for caching.
std::string FontKey(const TFont& f);

}  // namespace kestrin::qt
