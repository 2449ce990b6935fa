// The pictures of buttons with a Glyph: drawn here, 16 × 16, one per name.
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

#include "host/qt/Widgets.h"

namespace kestrin::qt {

namespace {

// A calendar page: a white sheet, a red band across its top and a three-by-three grid of grey day
// dots at x 3, 6 and 9 and y 8, 10 and 12.
void Calendar(QPainter& p) {
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
  p.setPen(QColor(110, 110, 110));
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 11; x += 3) p.drawPoint(x, y);
}

void Go(QPainter& p) {
  QPainterPath path;
  path.moveTo(4, 2);
  path.lineTo(13, 8);
  path.lineTo(4, 14);
  path.closeSubpath();
  p.setPen(QColor(20, 110, 20));
  p.setBrush(QColor(40, 170, 40));
  p.drawPath(path);
}

// Four list rows at y 3, 6, 9 and 12, each a 2 × 2 bullet at the left and a line from x 6 to 13.
void Item(QPainter& p) {
  p.setPen(QColor(40, 70, 150));
  for (int y = 3; y <= 12; y += 3) {
    p.fillRect(2, y, 2, 2, QColor(40, 70, 150));
    p.drawLine(6, y, 13, y);
  }
}

// Two arrows meeting at a corner: one along the top with its head at (12, 4) pointing right, one
// down the left side with its head at (4, 13) pointing down.
void Transpose(QPainter& p) {
  p.setPen(QPen(QColor(30, 90, 160), 1.5));
  p.drawLine(3, 4, 12, 4);
  p.drawLine(10, 2, 12, 4);
  p.drawLine(10, 6, 12, 4);
  p.drawLine(4, 3, 4, 13);
  p.drawLine(2, 11, 4, 13);
  p.drawLine(6, 11, 4, 13);
}

void Check(QPainter& p) {
  p.setPen(QPen(QColor(20, 130, 20), 2));
  p.drawLine(3, 8, 6, 12);
  p.drawLine(6, 12, 13, 3);
}

// An arrow across the button: to the right (into the list on the right) or
// to the left (out of it).
void Arrow(QPainter& p, bool right) {
  p.setPen(QPen(QColor(30, 90, 160), 2));
  p.drawLine(2, 8, 14, 8);
  // The head's strokes run 5 pixels back from the tip, one on each side of the shaft.
  const int tip = right ? 14 : 2, back = right ? 9 : 7;
  p.drawLine(tip, 8, back, 3);
  p.drawLine(tip, 8, back, 13);
}

void ArrowRight(QPainter& p) {
  Arrow(p, true);
}

void ArrowLeft(QPainter& p) {
  Arrow(p, false);
}

void Cross(QPainter& p) {
  p.setPen(QPen(QColor(190, 30, 30), 2));
  p.drawLine(4, 4, 12, 12);
  p.drawLine(12, 4, 4, 12);
}

}  // namespace

QIcon GlyphIcon(const std::string& name) {
  // The map is built once, and "calendar" and "dates" share one painter. A name not in it gives a
  // null icon.
  static const std::map<std::string, void (*)(QPainter&)> painters{
      {"calendar", Calendar}, {"dates", Calendar},      {"go", Go},
      {"item", Item},         {"transpose", Transpose}, {"ok", Check},
      {"cancel", Cross},      {"add", ArrowRight},      {"remove", ArrowLeft},
  };
  auto it = painters.find(name);
  if (it == painters.end()) return {};
  QPixmap pm(16, 16);
  // A new pixmap's pixels are undefined, so it is cleared first.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  it->second(p);
  // Painting has to end before the pixmap goes into the icon.
  p.end();
  return QIcon(pm);
}

}  // namespace kestrin::qt
