// Basic value types of the class library: colours, rectangles, alignment,
// mouse and key values, message-box kinds and modal results, cursors.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace kestrin {

// Colours are 32-bit values: 0x00BBGGRR for plain colours, 0x80000000 | index
// for system colours resolved by the front end.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);
constexpr TColor clHighlightText = static_cast<TColor>(0x8000000E);
inline constexpr TColor RGB(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}
// Resolves a system colour to a plain one (the palette every front end uses).
TColor ColorToRGB(TColor c);

// Where a text sits across its control.
constexpr int taLeftJustify = 0;
constexpr int taRightJustify = 1;
constexpr int taCenter = 2;

struct TPoint {
  int X = 0, Y = 0;
};
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};
// Grid selection: columns Left..Right, rows Top..Bottom.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = int;  // TShiftFlag bits

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;  // TFontStyle bits

constexpr char VK_RETURN = '\r';
constexpr char VK_BACK = '\b';

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
  mbIgnore = 64
};
using TMsgDlgButtons = int;  // TMsgDlgBtn bits

enum TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

enum TCursor { crDefault = 0, crHourGlass = -11, crHandPoint = -21 };

// Draw state of a grid cell.
enum TGridDrawFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

// Names used in scripts and logs.
std::string ModalResultName(int mr);
std::string ButtonsText(TMsgDlgButtons b);
std::string MsgDlgTypeName(TMsgDlgType t);

}  // namespace kestrin
