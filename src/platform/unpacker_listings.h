// The listings of the unpacking programs, read as untrusted text: each
// member from its own column of its own row, never from the words of the
// whole output, so that a comment or a name holding a blank or a series
// name is no member. A listing whose rows do not keep the program's layout
// (a name that holds a line end, a comment that fakes a table, counts that
// disagree) is no listing: nothing, and the archive is a damaged one.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/listed_members.h"

namespace rosta::platform {

// `arj v`: after the archive's comment, one table whose entries are a row
// "NNN) path" numbered from 001 and a row of figures whose attributes and
// BPMGS flags stand under their heading (S: > continues in the next volume,
// < continues from the last, * both), then the count of files.
std::optional<std::vector<ListedMember>> ArjListingMembers(std::string_view listing);

// `arc l`: a table of rows "name (12 columns)  length  date" between its
// ruled heading and its ruled foot, then "Total" and the count of files.
std::optional<std::vector<ListedMember>> ArcListingMembers(std::string_view listing);

// `nomarch -lU`: a row per member, its name padded to 12 columns, a blank
// and a tab, then its length and date.
std::optional<std::vector<ListedMember>> NomarchListingMembers(std::string_view listing);

}  // namespace rosta::platform
