// The headless host's readings of a module form ("print entries", "print
// state") and its "entry CODE" command, which clicks the entry's menu item as
// a user chooses an entry. The form is read through what it shows a host
// (TModuleFormView) and driven through its menu items.
#pragma once

#include <string>

#include "platform/Controls.h"

namespace kestrin {

// Clicks the menu item of the first menu entry with that entry code.
// False when form is no module form or has no entries (error left empty), or
// when no entry has that code or its group is not shown (error says which).
bool ChooseEntry(TCustomForm& form, const std::string& entryCode, std::string& error);

// "entries": one line per menu entry, its index, then its fields, each after a
// tab. "state": the query, one "name<tab>value" line per part. "reasons": the
// blank cells with their reasons. False when form is no module form or what is
// none of these.
bool DescribeForm(TCustomForm& form, const std::string& what, std::string& out);

}  // namespace kestrin
