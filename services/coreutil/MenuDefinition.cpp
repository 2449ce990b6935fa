// The menu definition: one UTF-8 text file per module in the data folder,
// "G|..." lines for menu groups and "E|..." lines for menu entries.
#include <string>

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

namespace {

// Field counts after the tag: "G|ABCD|name|name|1" splits into five parts, which is four fields,
// and an entry line must give exactly thirteen.
constexpr size_t kGroupFields = 4;   // code, Chinese caption, English caption, shown
constexpr size_t kEntryFields = 13;  // the thirteen texts of a menu entry

// Each bar ends one part, so n bars give n + 1 parts: an empty text gives one empty part and
// "a||b" gives "a", "", "b". The result is never empty, which the caller relies on when it reads
// parts[0].
std::vector<std::string_view> SplitBar(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (true) {
    size_t bar = line.find('|', i);
    if (bar == std::string_view::npos) {
      parts.push_back(line.substr(i));
      return parts;
    }
    parts.push_back(line.substr(i, bar - i));
    i = bar + 1;
  }
}

// Any byte at or below the space counts as blank, tabs and control characters included; an empty
// line is blank.
bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

// A line is a comment when its first byte above the space is '#'; a '#' after other text does not
// count.
bool IsComment(std::string_view line) {
  for (char c : line) {
    if (c == '#') return true;
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return false;
}

// The text quoted in a message, cut short when long.
std::string Quoted(std::string_view s) {
  // The cut is made at 40 bytes: a 45-byte text shows its first 40 bytes followed by "...".
  constexpr size_t kMax = 40;
  std::string r = "\"";
  r.append(s.substr(0, kMax));
  if (s.size() > kMax) r += "...";
  r += '"';
  return r;
}

}  // namespace

std::string MenuDefinitionFileName(const std::string& moduleCode, const std::string& dataFolder) {
  // The folder is joined without a separator, so it has to end in one: module "SGP" in "D:\data\"
  // gives "D:\data\SGPMENU.TXT".
  return dataFolder + moduleCode + "MENU.TXT";
}

// Groups and entries are appended to, not cleared. A bad line is reported and skipped, and parsing
// goes on, so the lists hold every good line and the result holds one message per bad line.
std::vector<std::string> ParseMenuDefinition(std::string_view text, const std::string& fileName,
                                             TMenuGroupList& groups, TMenuEntryList& entries) {
  std::vector<std::string> errors;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte order mark
  int lineNo = 0;
  size_t pos = 0;
  // The last line is read even without a newline, and a final newline adds no empty line.
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    // Handles CRLF files: the carriage return left before '\n' is dropped.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (IsBlankLine(line) || IsComment(line)) continue;

    // lineNo also counts blank and comment lines, so the reported number matches the line in an
    // editor.
    auto fail = [&](const std::string& reason) {
      errors.push_back(fileName + ", line " + std::to_string(lineNo) + ": " + reason);
    };
    std::vector<std::string_view> parts = SplitBar(line);
    std::string_view tag = parts[0];
    size_t fields = parts.size() - 1;
    // A line without any bar has no tag, so the whole line is quoted in the message.
    if (parts.size() == 1 || (tag != "G" && tag != "E")) {
      fail("unknown line kind " + Quoted(parts.size() == 1 ? line : tag) +
           "; a line starts with \"G|\" (group) or \"E|\" (entry)");
    } else if (tag == "G") {
      if (fields != kGroupFields) {
        fail("a group line needs " + std::to_string(kGroupFields) + " fields after \"G\", found " +
             std::to_string(fields));
        continue;
      }
      // The length is counted in bytes.
      if (parts[1].size() != 4) {
        fail("group code must be 4 characters: " + Quoted(parts[1]));
        continue;
      }
      int shown = 0;
      if (!TryStrToInt(std::string(parts[4]), shown)) {
        fail("shown must be a whole number: " + Quoted(parts[4]));
        continue;
      }
      groups.push_back(
          TEdbMenu{std::string(parts[1]), std::string(parts[2]), std::string(parts[3]), shown});
    } else {
      if (fields != kEntryFields) {
        fail("an entry line needs " + std::to_string(kEntryFields) + " fields after \"E\", found " +
             std::to_string(fields));
        continue;
      }
      TsysMenu entry;
      for (size_t f = 0; f < kEntryFields; ++f) entry.F[f] = std::string(parts[f + 1]);
      entries.push_back(std::move(entry));
    }
  }
  return errors;
}

// Both lists are cleared first, so a missing or unreadable file leaves them empty. Lines parsed
// before and after a bad line are kept, and each message is shown in its own box.
void GetKBXMenuItem(const std::string& moduleCode, const std::string& dataFolder,
                    TMenuGroupList& groups, TMenuEntryList& entries) {
  groups.clear();
  entries.clear();
  std::string fileName = MenuDefinitionFileName(moduleCode, dataFolder);
  if (!FileExists(fileName)) {
    ShowMessage(fileName + "  Not Found!");
    return;
  }
  std::string text;
  try {
    text = ReadFileText(fileName);
  } catch (const EInOutError& e) {
    ShowMessage(e.what());
    return;
  }
  for (const std::string& error : ParseMenuDefinition(text, fileName, groups, entries))
    ShowMessage(error);
}

}  // namespace kestrin
