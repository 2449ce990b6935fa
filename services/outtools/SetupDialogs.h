// The dialogs of the saved setups and the groups, on the dialog frame of the
// plug-ins: texts in the user's language, OK and Cancel at the bottom right.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "contracts/Records.h"
#include "services/dialogkit/PluginDialog.h"
#include "services/outtools/SetupStore.h"

namespace kestrin::outtools {

// Names a setup to save. The list shows the module's stored setups; choosing
// one puts its name into the name box. OK with an empty name is refused; OK
// with the name of a stored setup asks before replacing it.
class TSaveSetupDialog : public dialogkit::TPluginDialog {
 public:
  TSaveSetupDialog(const std::string& lang, std::vector<TSetupInfo> stored,
                   const std::string& defaultName);
  const char* ClassName() const override { return "TSaveSetupDialog"; }
  // The name chosen, trimmed; read after OK.
  const std::string& ChosenName() const { return chosen_; }

  TLabel* labName;
  TEdit* edtName;
  TListBox* lstSetups;

 protected:
  bool Accept() override;

 private:
  std::vector<TSetupInfo> stored_;
  std::string chosen_;
};

// Picks a stored setup of the module: name and saving time, newest first; the
// delete button removes the chosen setup from the store after asking.
class TOpenSetupDialog : public dialogkit::TPluginDialog {
 public:
  // remove deletes a setup from the store and returns the setups left.
  TOpenSetupDialog(const std::string& lang, std::vector<TSetupInfo> stored,
                   const std::string& defaultName,
                   std::function<std::vector<TSetupInfo>(const std::string&)> remove);
  const char* ClassName() const override { return "TOpenSetupDialog"; }
  const std::string& ChosenName() const { return chosen_; }

  TListBox* lstSetups;  // each line keyed with its setup's name
  TButton* BitDelete;

 protected:
  bool Accept() override;

 private:
  void ShowSetups();
  bool Choose(const std::string& name);
  std::vector<TSetupInfo> stored_;
  std::function<std::vector<TSetupInfo>(const std::string&)> remove_;
  std::string chosen_;
};

// One key a group editor offers: its text, the caption shown for it and the
// records a group of that key may hold.
struct TGroupKeyChoice {
  std::string Key;
  std::string Caption;
  TCorList Codes;  // code groups
  TEdbList Items;  // item groups
};

// Edits the groups of one kind in the store. The key box chooses the key; the
// group list shows that key's groups; choosing a group shows its name and
// selects its members among the offered records, which a search narrows down
// (the selection of records not shown is kept). New starts an unnamed group,
// Save stores the name and the selected members (a new group or the chosen
// one), Delete removes the chosen group after asking. OK closes the editor.
// The key box's lines are keyed with the keys, the member list's lines with
// the records' codes (item codes).
class TGroupDialog : public dialogkit::TPluginDialog {
 public:
  TGroupDialog(const std::string& lang, const std::string& kind, const std::string& module,
               TSetupStore& store, std::vector<TGroupKeyChoice> keys);
  const char* ClassName() const override { return "TGroupDialog"; }

  TComboBox* cmbKey;
  TListBox* lstGroups;
  TLabel* labName;
  TEdit* edtName;
  TEdit* edtSearch;
  TButton* BitSearch;
  TListBox* lstMembers;
  TButton* BitNew;
  TButton* BitSave;
  TButton* BitDelete;

 protected:
  bool Accept() override { return true; }

 private:
  bool Codes() const { return kind_ == kCodeGroup; }
  const TGroupKeyChoice* Current() const;
  size_t OfferedCount() const;
  std::string OfferedKey(size_t k) const;
  std::string OfferedLine(size_t k) const;
  void KeyChanged();
  void ShowGroups();
  void GroupChosen();
  void ReadSelection();
  void ShowMembers();
  void SaveGroup();
  void DeleteGroup();

  std::string kind_, module_;
  TSetupStore& store_;
  std::vector<TGroupKeyChoice> keys_;
  std::vector<TGroupInfo> groups_;
  long long groupId_ = 0;      // the chosen group, 0 for a new one
  std::vector<char> chosen_;   // offered record k is a member
  std::vector<size_t> shown_;  // offered positions of lstMembers' rows
  size_t codeWidth_ = 0;       // the widest offered code of the key
};

}  // namespace kestrin::outtools
