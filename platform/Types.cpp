// Names and palette of the basic value types.
#include "platform/Types.h"

namespace kestrin {

// The top bit marks a system colour whose low byte picks a fixed palette entry, and a plain colour
// is returned as it is. For clHighlight (0x8000000D) the result is RGB(0, 120, 215), which packs
// to 0x00D77800. An index not listed gives black.
TColor ColorToRGB(TColor c) {
  if ((static_cast<uint32_t>(c) & 0x80000000u) == 0) return c;
  switch (static_cast<uint32_t>(c) & 0xFF) {
    case 0x05:
      return RGB(255, 255, 255);  // window
    case 0x08:
      return RGB(0, 0, 0);  // window text
    case 0x0D:
      return RGB(0, 120, 215);  // highlight
    case 0x0E:
      return RGB(255, 255, 255);  // highlight text
    case 0x0F:
      return RGB(240, 240, 240);  // button face
    default:
      return RGB(0, 0, 0);
  }
}

// The argument is a plain int, so any value outside mrOk..mrNo reads as "None", mrNone included.
std::string ModalResultName(int mr) {
  switch (mr) {
    case mrOk:
      return "OK";
    case mrCancel:
      return "Cancel";
    case mrAbort:
      return "Abort";
    case mrRetry:
      return "Retry";
    case mrIgnore:
      return "Ignore";
    case mrYes:
      return "Yes";
    case mrNo:
      return "No";
    default:
      return "None";
  }
}

// Names come in this fixed order, joined by commas without spaces: mbOK | mbCancel (12) gives
// "OK,Cancel", and no bits gives an empty text.
std::string ButtonsText(TMsgDlgButtons b) {
  std::string r;
  for (auto [bit, name] : {std::pair{mbYes, "Yes"},
                           {mbNo, "No"},
                           {mbOK, "OK"},
                           {mbCancel, "Cancel"},
                           {mbAbort, "Abort"},
                           {mbRetry, "Retry"},
                           {mbIgnore, "Ignore"}})
    if (b & bit) r += r.empty() ? name : std::string(",") + name;
  return r;
}

std::string MsgDlgTypeName(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning:
      return "warning";
    case TMsgDlgType::mtError:
      return "error";
    case TMsgDlgType::mtInformation:
      return "information";
    case TMsgDlgType::mtConfirmation:
      return "confirmation";
    // mtCustom, the one value not listed, falls here.
    default:
      return "plain";
  }
}

}  // namespace kestrin
