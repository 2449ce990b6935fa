// The picker dialog the three picker packages show: the codes and items of the
// menu entry's data table, a search over the codes by code or name in either
// language, multiple selection of codes and of items, select-all buttons, OK
// and Cancel. It opens with the module's lists as they stand selected and, on
// OK, leaves the selection in them; Cancel leaves them as they were. The lines
// of the code list are keyed with the codes, those of the item list with the
// item codes.
#pragma once

#include <string>
#include <vector>

#include "contracts/Records.h"
#include "services/datastore/DataStore.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin::pick {

struct TPickerStyle {
  bool SingleCode = false;  // exactly one code is chosen (a series with many items)
  bool SingleItem = false;  // exactly one item is chosen (an item across many codes)
};

class TPickerDialog : public dialogkit::TPluginDialog {
 public:
  // offerItems false: the item list is not shown (picker option NOITEM).
  TPickerDialog(const std::string& lang, const std::string& caption, std::vector<TDataCode> codes,
                std::vector<TDataItem> items, bool offerItems, TPickerStyle style);
  const char* ClassName() const override { return "TPickerDialog"; }

  // Selects the offered codes and items that the lists hold.
  void Preselect(const TCorList& codes, const TEdbList& items);
  // Positions in the offered lists of the chosen codes and items, ascending;
  // read after OK.
  std::vector<size_t> ChosenCodes() const;
  std::vector<size_t> ChosenItems() const;
  const std::vector<TDataCode>& Codes() const { return codes_; }
  const std::vector<TDataItem>& Items() const { return items_; }

  // Owned by the form.
  TLabel* labCodes;
  TEdit* edtSearch;
  TButton* BitSearch;
  TListBox* lstCodes;
  TButton* BitAllCodes;
  TLabel* labItems;
  TListBox* lstItems;
  TButton* BitAllItems;
  // "None" buttons and the counts of the chosen codes and items.
  TButton* BitNoCodes = nullptr;
  TButton* BitNoItems = nullptr;
  TLabel* labCodeCount = nullptr;
  TLabel* labItemCount = nullptr;

 protected:
  bool Accept() override;

 private:
  // Copies the list boxes' selection into the chosen flags.
  void ReadCodeSelection();
  void ReadItemSelection();
  // Lists the codes that match the search text, selected as chosen.
  void ShowCodes();
  // Shows how many codes and items are chosen.
  void ShowCounts();

  std::vector<TDataCode> codes_;
  std::vector<TDataItem> items_;
  TPickerStyle style_;
  bool offerItems_;
  std::vector<char> codeChosen_, itemChosen_;
  std::vector<size_t> shown_;  // offered positions of the codes in lstCodes
};

// Runs the picker for the entry the selection context names: finds its table
// in the module's menu definition, offers the table's codes and items
// (OfferedCodes, OfferedItems of PickKit.h), and on OK replaces the lists with
// the chosen records. With the picker option NOITEM the item list becomes
// every offered item of the table. Returns true when the user confirmed. A
// failure (no entry, no database) shows its message and returns false; the
// lists are left as they were.
bool RunPicker(const std::string& context, const std::string& module, const std::string& lang,
               TCorList& codes, TEdbList& items, TPickerStyle style = {});

}  // namespace kestrin::pick
