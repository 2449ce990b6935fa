// The columns both backends read for a code and for an item, in the order
// their rows are taken apart.
#pragma once

namespace kestrin {

inline constexpr const char* kCodeColumns =
    "c.code, c.name_c, c.name_e, c.class, c.class_c, c.class_e, c.group_c, c.group_e, c.active";
inline constexpr const char* kItemColumns =
    "item, name_c, name_e, qual_c, qual_e, type, part, link, seq";

}  // namespace kestrin
