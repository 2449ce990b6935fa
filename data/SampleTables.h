// What the sample database offers and how the three modules' menus reach it:
// the data tables with their items (names, qualifiers and types in both
// languages), the menu groups and entries of each module, and the lines of
// each module's group file. The database writer and the file writer both read
// these lists, so a menu entry can only name a table that exists.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::sample {

struct TItemDef {
  std::string Code;
  std::string NameC, NameE;
  std::string QualC, QualE;  // unit or qualifier, shown in parentheses
  char Type = 'N';           // 'N' number, 'D' date text, 'C' text
  std::string Part;          // statement basis ("合並", "母公司") or empty
  bool Link = false;         // cells lead to a further text (announcements)
};

struct TTableDef {
  std::string Name;
  std::string Module;  // "SGP", "SFU" or "CEI"
  char Freq = 0;       // 'D','W','M','Q','H','Y','X'; 0 for a table without dates
  std::string DescC, DescE;
  std::vector<TItemDef> Items;

  bool Dated() const { return Freq != 0; }
  const TItemDef& Item(std::string_view code) const;  // throws std::out_of_range
};

const std::vector<TTableDef>& SampleTables();
const TTableDef& SampleTable(std::string_view name);  // throws std::out_of_range

struct TMenuGroupDef {
  std::string Code, CaptionC, CaptionE;
  int Shown = 1;
};

// The thirteen fields of a menu entry, in the order of the menu definition.
using TMenuEntryDef = std::array<std::string, 13>;

struct TModuleMenu {
  std::string Module;  // module code
  std::string TitleC, TitleE;
  std::vector<TMenuGroupDef> Groups;
  std::vector<TMenuEntryDef> Entries;
  std::vector<std::string> GroupLines;  // lines of the module's group file
};

const std::vector<TModuleMenu>& SampleMenus();

// File texts: "<module>MENU.TXT" and "<module>GRP.TXT".
std::string MenuFileName(const TModuleMenu& menu);
std::string GroupFileName(const TModuleMenu& menu);
std::string MenuFileText(const TModuleMenu& menu);
std::string GroupFileText(const TModuleMenu& menu);

}  // namespace kestrin::sample
