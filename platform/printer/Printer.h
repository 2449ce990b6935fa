// The printer: a document of pages drawn on a page canvas. Every document is a
// real PDF (cairo): written to the file OutputFile names, or, when PrinterName
// names a CUPS printer, made in a temporary file and handed to the print system
// through libcups (no shell is involved), then removed. Text is drawn with the
// font the canvas names where it covers Chinese, otherwise with a CJK-capable
// font found through fontconfig; the canvas measures with the same fonts, so
// what is laid out fits what is printed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Export.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace kestrin {

// A document that cannot be written or printed; the message says which file
// or printer and why.
class KESTRIN_EXPORT EPrinterError : public Exception {
 public:
  using Exception::Exception;
};

class KESTRIN_EXPORT TPrinter {
 public:
  // Device pixels per inch of the page canvas.
  static constexpr int kDpi = 300;

  TPrinter();
  // A document still open is dropped (as Abort).
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Set before BeginDoc.
  std::string PrinterName;  // a CUPS printer; empty prints to OutputFile
  std::string OutputFile;   // the PDF file when PrinterName is empty
  bool Landscape = false;   // A4 portrait or landscape
  std::string Title;        // the document's title and the print job's name

  // Starts a document on its first page. Throws EPrinterError when the PDF
  // cannot be created.
  void BeginDoc();
  void NewPage();
  // Finishes the document: the PDF file appears under its name in one step
  // (it is written beside it first), or the job goes to the CUPS printer.
  // Throws EPrinterError when either fails.
  void EndDoc();
  // Drops the document: no file is left, nothing is printed.
  void Abort();

  bool Printing() const;
  int PageNumber() const { return page_; }
  // The page in device pixels (kDpi per inch).
  int PageWidth() const;
  int PageHeight() const;
  // The CUPS job number of the last document sent to a printer (0: none).
  int JobId() const { return jobId_; }

  // The page canvas. Font sizes are in points; positions in device pixels.
  // It can measure text before BeginDoc.
  TCanvas& Canvas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int page_ = 0;
  int jobId_ = 0;
};

// The CUPS printers set up on this machine (empty when there are none or the
// print system does not answer).
std::vector<std::string> PrinterNames();

}  // namespace kestrin
