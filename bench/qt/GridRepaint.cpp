// bench_qt_grid: how long one full repaint of a screen of the view grid takes.
// A 1,000 × 1,000 TNewGrid fills a 1280 × 800 window; its three cell events do
// what the module form's do (colour by state, right alignment of numbers,
// thousands separators and decimals, filled cell and wrapped text). Each
// repaint scrolls to another part of the table. Printed: the time per repaint,
// the cells painted (only those on screen), the ratio to one 60 Hz frame
// (16.7 ms), and the ratio to a baseline measured in the same run: the same
// cells' texts drawn straight with QPainter, without the widget model.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/qt/GridView.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"
#include "platform/Application.h"
#include "platform/gridpack/NewGrid.h"
#include "services/coreutil/CoreUtil.h"

using namespace kestrin;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int kSize = 1000, kRepaints = 200;
  qt::InstallQtMetrics();
  double perRepaint = 0, perBaseline = 0;
  int cells = 0;
  QSize viewport;
  {
    qt::Renderer renderer;
    auto* form = new TForm(Application());
    form->SetBounds(0, 0, 1280, 800);
    auto* grid = new TNewGrid(form);
    grid->Name = "FdGRID";
    grid->SetParent(form);
    grid->Align = TAlign::alClient;
    grid->SetColCount(kSize);
    grid->SetRowCount(kSize);
    grid->SetDefaultColWidth(100);
    grid->SetDefaultRowHeight(16);
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c)
        grid->SetCell(c, r,
                      r == 0   ? "Item " + std::to_string(c)
                      : c == 0 ? "6000" + std::to_string(r)
                               : std::to_string((r * 7919 + c * 104729) % 99999991) + ".25");
    grid->OnGetCellColor = [](TObject*, int r, int c, TGridDrawState st, TBrush& b, TFont& f) {
      bool lit = st == gdSelected || st == gdFocused || st == (gdSelected | gdFocused);
      f.SetColor(lit ? clWhite : clWindowText);
      if (r >= 1 && c % 7 == 3 && !lit) b.Color = RGB(0, 255, 255);
    };
    grid->OnGetCellFormat = [](TObject*, int c, int r, TGridDrawState, TFormatOptions& fo) {
      fo.HorAlign = r == 0 || c == 0 ? 0 : 1;
    };
    grid->OnAfDrawCell = [grid](TObject*, int c, int r, const TRect& rc, TGridDrawState,
                                const TFormatOptions& fo) {
      TCanvas& cv = *grid->Canvas();
      std::string text(grid->Cell(c, r));
      if (fo.HorAlign == 1 && !text.empty()) text = AddCommas(text, 1, 2);
      int x = fo.HorAlign == 1 ? rc.Width() - cv.TextWidth(text) - 2 : 2;
      cv.FillRect(rc);
      cv.DrawText(text, {rc.Left + std::max(2, x), rc.Top + 2, rc.Right, rc.Bottom},
                  dtWordBreak | dtNoPrefix);
    };
    QWidget host;
    host.resize(1280, 800);
    QWidget* root = renderer.AddRoot(form, &host, {true, true});
    root->resize(1280, 800);
    host.show();
    QCoreApplication::processEvents();
    auto* view = host.findChild<qt::KGridView*>("FdGRID");
    viewport = view->viewport()->size();
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);

    auto start = Clock::now();
    for (int i = 0; i < kRepaints; ++i) {
      grid->SetTopRow(1 + (i * 37) % 900);
      grid->SetLeftCol(1 + (i * 13) % 980);
      view->viewport()->render(&image);
    }
    perRepaint =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRepaints;
    cells = view->CellsPainted();

    // The baseline: the same screen of texts drawn straight with QPainter.
    QFont font = qt::ToQFont(grid->Font);
    start = Clock::now();
    for (int i = 0; i < kRepaints; ++i) {
      int top = 1 + (i * 37) % 900, left = 1 + (i * 13) % 980;
      QPainter p(&image);
      p.setFont(font);
      p.fillRect(image.rect(), Qt::white);
      for (int y = 0, r = 0; y < viewport.height(); y += 17, r = r == 0 ? top : r + 1)
        for (int x = 0, c = 0; x < viewport.width(); x += 101, c = c == 0 ? left : c + 1) {
          p.fillRect(x, y, 100, 16, c % 7 == 3 ? QColor(0, 255, 255) : QColor(255, 255, 255));
          p.drawText(QRect(x + 2, y + 2, 98, 14), Qt::AlignLeft | Qt::AlignTop,
                     qt::Q(grid->Cell(c, r)));
        }
    }
    perBaseline =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRepaints;
  }
  Application()->DestroyComponents();
  const double frame = 1000.0 / 60.0;
  std::printf("grid repaint, %d x %d table, viewport %d x %d, %d repaints\n", kSize, kSize,
              viewport.width(), viewport.height(), kRepaints);
  std::printf("  %.3f ms per repaint, %d cells painted (of %d)\n", perRepaint, cells,
              kSize * kSize);
  std::printf("  ratio to one 60 Hz frame (16.7 ms): %.3f\n", perRepaint / frame);
  std::printf("  baseline, the same cells drawn straight with QPainter: %.3f ms; ratio %.2f\n",
              perBaseline, perRepaint / perBaseline);
  return perRepaint < frame ? 0 : 1;
}
