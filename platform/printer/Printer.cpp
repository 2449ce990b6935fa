// The printer: cairo PDF pages, fontconfig fonts, libcups for printers.
#include "platform/printer/Printer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace kestrin {

namespace {

// A4 in points.
constexpr double kA4Width = 595.2756;
constexpr double kA4Height = 841.8898;

// Two characters every Chinese report needs ("中", "頁").
bool CoversChinese(FcPattern* font) {
  FcCharSet* cs = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
         FcCharSetHasChar(cs, 0x4E2D) && FcCharSetHasChar(cs, 0x9801);
}

// Builds a pattern for the family, with Traditional Chinese as the language and bold weight when
// asked, fills in the configuration and default values, and returns fontconfig's best match. The
// match may be null, and the caller must destroy it.
FcPattern* MatchFont(const std::string& family, bool bold) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
  if (bold) FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  return match;
}

// The fonts of one printer, by name and weight; the faces are released with it.
class TFontFaces {
 public:
  TFontFaces() = default;
  TFontFaces(const TFontFaces&) = delete;
  TFontFaces& operator=(const TFontFaces&) = delete;
  ~TFontFaces() {
    for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
  }

  // The font's own family when it has Chinese characters, otherwise the
  // system's choice of a sans-serif font for Chinese text.
  cairo_font_face_t* Face(const TFont& font) {
    // Bold and regular faces of one family are cached under separate keys, for example "Arial" and
    // "Arial|bold".
    bool bold = font.HasStyle(fsBold);
    std::string key = font.Name() + (bold ? "|bold" : "");
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    FcPattern* match = MatchFont(font.Name(), bold);
    // The sans-serif fallback replaces the first match only when it is found; otherwise a match
    // without the two characters is still used.
    if (!match || !CoversChinese(match)) {
      FcPattern* fallback = MatchFont("sans-serif", bold);
      if (fallback) {
        if (match) FcPatternDestroy(match);
        match = fallback;
      }
    }
    // The toy face is used only when both fontconfig lookups return nothing.
    cairo_font_face_t* face =
        match ? cairo_ft_font_face_create_for_pattern(match)
              : cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                           CAIRO_FONT_WEIGHT_NORMAL);
    if (match) FcPatternDestroy(match);  // the face keeps its own reference
    faces_.emplace(key, face);
    return face;
  }

 private:
  std::map<std::string, cairo_font_face_t*> faces_;
};

// Puts the font on a context: its face, its point size in device pixels.
void SelectFont(cairo_t* cr, TFontFaces& faces, const TFont& font) {
  cairo_set_font_face(cr, faces.Face(font));
  // The context is scaled to device pixels, so points are converted: a 10-point font at 300 dpi is
  // 10 * 300 / 72, about 41.7 pixels.
  cairo_set_font_size(cr, font.Size() * static_cast<double>(TPrinter::kDpi) / 72.0);
}

cairo_t* NewContext(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  // One user unit becomes one device pixel: 300 units make 72 points, which is one inch.
  cairo_scale(cr, 72.0 / TPrinter::kDpi, 72.0 / TPrinter::kDpi);
  // Unhinted metrics: what is measured is what the PDF holds.
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, opt);
  cairo_font_options_destroy(opt);
  return cr;
}

void SetColor(cairo_t* cr, TColor c) {
  // The RGB value keeps red in the low byte, then green, then blue.
  TColor rgb = ColorToRGB(c);
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
}

class TCairoMetrics : public TTextMetrics {
 public:
  TCairoMetrics(cairo_t* measure, TFontFaces& faces) : cr_(measure), faces_(faces) {}
  int TextWidth(const TFont& font, std::string_view text) override {
    SelectFont(cr_, faces_, font);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, std::string(text).c_str(), &e);
    // Widths round up, so 41.2 pixels counts as 42 and laid-out text is never narrower than drawn
    // text.
    return static_cast<int>(std::ceil(e.x_advance));
  }
  int TextHeight(const TFont& font, std::string_view) override {
    SelectFont(cr_, faces_, font);
    cairo_font_extents_t e;
    cairo_font_extents(cr_, &e);
    // The height comes from the font's ascent and descent, so the text itself does not change it.
    return static_cast<int>(std::ceil(e.ascent + e.descent));
  }

 private:
  cairo_t* cr_;        // owned by the printer
  TFontFaces& faces_;  // owned by the printer
};

class TPrinterCanvas : public TCanvas {
 public:
  TPrinterCanvas(TTextMetrics* metrics, TFontFaces& faces) : TCanvas(metrics), faces_(faces) {
    Recording = false;
  }
  cairo_t* Page = nullptr;  // the page being drawn, owned by the printer

 protected:
  void DoFillRect(const TRect& r) override {
    // Before BeginDoc and after the document closes there is no page, and drawing does nothing.
    if (!Page) return;
    SetColor(Page, Brush.Color);
    cairo_rectangle(Page, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(Page);
  }
  void DoTextLine(int x, int y, const TRect& clip, const std::string& line) override {
    if (!Page || line.empty()) return;
    // Save and restore keep the clip, font and colour of this line from reaching later drawing.
    cairo_save(Page);
    cairo_rectangle(Page, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(Page);
    SelectFont(Page, faces_, Font);
    SetColor(Page, Font.Color());
    cairo_font_extents_t e;
    cairo_font_extents(Page, &e);
    // The caller's y is the top of the line, but cairo places text by its baseline, so the ascent
    // is added.
    cairo_move_to(Page, x, y + e.ascent);
    cairo_show_text(Page, line.c_str());
    cairo_restore(Page);
  }

 private:
  TFontFaces& faces_;
};

// This is cairo's stream callback; a short write makes the surface status an error, which Close
// then reports.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

struct TPrinter::Impl {
  // Members are built in declaration order (faces, measureSurface, measure, metrics, canvas),
  // which these initializers depend on. The recording surface has no bounds and serves only for
  // measuring.
  Impl()
      : measureSurface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)),
        measure(NewContext(measureSurface)),
        metrics(measure, faces),
        canvas(&metrics, faces) {}
  ~Impl() {
    // Any open document is closed before the measuring context is destroyed.
    Close();
    cairo_destroy(measure);
    cairo_surface_destroy(measureSurface);
  }
  // Ends the cairo side of a document; false when it did not write cleanly.
  bool Close() {
    bool ok = true;
    if (canvas.Page) {
      cairo_destroy(canvas.Page);
      canvas.Page = nullptr;
    }
    if (surface) {
      cairo_surface_finish(surface);
      // Finishing flushes the PDF through WriteToFile, so write errors show in the status only
      // after this call.
      ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
      if (!ok) error = cairo_status_to_string(cairo_surface_status(surface));
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
    if (file) {
      // A failing fclose is reported only when nothing failed earlier, so the first error is the
      // one kept.
      if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
      }
      file = nullptr;
    }
    return ok;
  }
  void RemoveTemp() {
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
  }

  // Declared first, so it is destroyed last, after the contexts and canvas that use its faces.
  TFontFaces faces;  // destroyed after everything that uses its faces
  cairo_surface_t* measureSurface;
  cairo_t* measure;
  TCairoMetrics metrics;
  TPrinterCanvas canvas;
  cairo_surface_t* surface = nullptr;
  FILE* file = nullptr;
  std::string tempPath;  // the PDF being written
  std::string error;
};

TPrinter::TPrinter() : impl_(std::make_unique<Impl>()) {}

TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

bool TPrinter::Printing() const {
  // Having a page context is what marks an open document; Close clears it.
  return impl_->canvas.Page != nullptr;
}

int TPrinter::PageWidth() const {
  // Truncated to whole pixels: portrait A4 is 595.2756 * 300 / 72 = 2480.3, giving 2480 wide, and
  // 841.8898 * 300 / 72 = 3507.9, giving 3507 high.
  return static_cast<int>((Landscape ? kA4Height : kA4Width) * kDpi / 72.0);
}
int TPrinter::PageHeight() const {
  return static_cast<int>((Landscape ? kA4Width : kA4Height) * kDpi / 72.0);
}

TCanvas& TPrinter::Canvas() {
  return impl_->canvas;
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinterError("Printing in progress");
  std::string target = PrinterName.empty() ? OutputFile : PrinterName;
  if (target.empty()) throw EPrinterError("No output file given for the report");
  // The PDF is written beside the file it becomes, or in the temporary folder
  // for a printer.
  std::string tmpl;
  if (PrinterName.empty()) {
    std::filesystem::path p(OutputFile);
    std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    // A hidden name in the target's own folder, such as "./.report.pdf.XXXXXX", keeps the later
    // rename on one filesystem.
    tmpl = folder + "/." + p.filename().string() + ".XXXXXX";
  } else {
    tmpl = (std::filesystem::temp_directory_path() / "kestrin-print-XXXXXX").string();
  }
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // mkstemp replaces the XXXXXX in buf with a unique suffix and creates the file, which is why the
  // template is copied into a writable buffer.
  int fd = ::mkstemp(buf.data());
  if (fd < 0) throw EPrinterError("Cannot write " + target + ": " + std::strerror(errno));
  ::fchmod(fd, 0644);
  impl_->tempPath = buf.data();
  // On success the FILE owns the descriptor; on failure the descriptor is closed by hand.
  impl_->file = ::fdopen(fd, "wb");
  if (!impl_->file) {
    ::close(fd);
    impl_->RemoveTemp();
    throw EPrinterError("Cannot write " + target + ": " + std::strerror(errno));
  }
  double w = Landscape ? kA4Height : kA4Width, h = Landscape ? kA4Width : kA4Height;
  // The surface is sized in points, while drawing goes through the scaled context made below.
  impl_->surface = cairo_pdf_surface_create_for_stream(WriteToFile, impl_->file, w, h);
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE, Title.c_str());
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, "Kestrin");
  // A failed creation is reported through the surface status rather than a null pointer.
  if (cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(impl_->surface));
    impl_->Close();
    impl_->RemoveTemp();
    throw EPrinterError("Cannot write " + target + ": " + why);
  }
  impl_->canvas.Page = NewContext(impl_->surface);
  page_ = 1;
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinterError("Printer is not printing");
  // Emits the current page and continues on a fresh blank page with the same context.
  cairo_show_page(impl_->canvas.Page);
  ++page_;
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinterError("Printer is not printing");
  // The last page is emitted here, since NewPage only emits the pages before it.
  cairo_show_page(impl_->canvas.Page);
  if (!impl_->Close()) {
    impl_->RemoveTemp();
    throw EPrinterError("Cannot write " + (PrinterName.empty() ? OutputFile : PrinterName) + ": " +
                        impl_->error);
  }
  if (PrinterName.empty()) {
    // The rename replaces any existing file of that name.
    if (std::rename(impl_->tempPath.c_str(), OutputFile.c_str()) != 0) {
      std::string why = std::strerror(errno);
      impl_->RemoveTemp();
      throw EPrinterError("Cannot write " + OutputFile + ": " + why);
    }
    // Clearing the path keeps a later Abort or RemoveTemp from unlinking the finished file.
    impl_->tempPath.clear();
    return;
  }
  // A printer: libcups takes the printer's name and the file as they are.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, PrinterName.c_str(), nullptr);
  if (!dest) {
    impl_->RemoveTemp();
    throw EPrinterError("Printer " + PrinterName + " is not set up: " + cupsLastErrorString());
  }
  cupsFreeDests(1, dest);
  std::string job = Title.empty() ? std::string("Kestrin") : Title;
  // cupsPrintFile returns 0 on failure; the temporary file is removed whether or not the job was
  // accepted.
  int id = cupsPrintFile(PrinterName.c_str(), impl_->tempPath.c_str(), job.c_str(), 0, nullptr);
  impl_->RemoveTemp();
  if (id == 0) throw EPrinterError("Cannot print to " + PrinterName + ": " + cupsLastErrorString());
  // jobId_ changes only when a job is accepted.
  jobId_ = id;
}

void TPrinter::Abort() {
  // Close's result is ignored because the document is being dropped; jobId_ keeps the last job
  // sent.
  impl_->Close();
  impl_->RemoveTemp();
  page_ = 0;
}

std::vector<std::string> PrinterNames() {
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests(&dests);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names.emplace_back(dests[i].name);
  cupsFreeDests(n, dests);
  return names;
}

}  // namespace kestrin
