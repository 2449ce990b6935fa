// The text services that read outside text: date texts (CheckDate, GetDate,
// GetDateFormat), number display (AddCommas) and option scripts (PassScript,
// EnCodeScript): any text runs without a crash or undefined behaviour. The
// first four bytes choose the arguments, the rest is the text. Built once per
// service group, selected by KESTRIN_FUZZ_SERVICE.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrin;
  if (size < 4) return 0;
  const int a = data[0], b = data[1];
  [[maybe_unused]] const int c = static_cast<int8_t>(data[2]) * 1000 + data[3];
  std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
#if KESTRIN_FUZZ_SERVICE == 1  // dates
  static const char* const kFreq[] = {"D", "W", "X", "M", "Q", "H", "Y", "Z", ""};
  static const char* const kLetter[] = {"D", "W", "M", "Q", "H", "Y", "", "x"};
  const bool valid = CheckDate(text, kFreq[a % 9]);
  const std::string moved = GetDate(text, kLetter[b % 8], c);
  const std::string shown = GetDateFormat(text, std::string(1, '0' + a % 10) + char('0' + b % 10));
  (void)valid, (void)moved, (void)shown;
#elif KESTRIN_FUZZ_SERVICE == 2  // number display
  const std::string shown = AddCommas(text, a % 2, b % 20 - 2);
  (void)shown;
#else                            // option scripts
  const size_t cut = std::min<size_t>(static_cast<size_t>(a), text.size());
  const std::string_view script = text.substr(cut),
                         key = text.substr(0, std::min<size_t>(b % 8, cut));
  const std::string value = PassScript(script, key);
  const std::string changed = EnCodeScript(script, key, text.substr(0, cut));
  (void)value, (void)changed;
#endif
  return 0;
}
