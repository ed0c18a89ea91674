// The names of a series, read by one grammar wherever a name is met: in the
// directory and inside an archive. Under the series' own stem (NODELIST):
//
//   NODELIST.075  a list, by its day number (one to three digits)
//   NODELIST.Z75  a packed list: the packer's letter and the day's last two
//                 digits (7 for 7-Zip; D is no packer's letter)
//   NODELIST.D75  a difference file: D and the day's last two digits
//   NODELIST.ZD5  a packed difference file: the letter, D and the last digit
//
// and under the stem of the series' difference files (NODEDIFF beside
// NODELIST, or the stem DIF names): NODEDIFF.075 and NODEDIFF.Z75.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listed_members.h"

namespace rosta::series {

enum class SeriesKind { List, Diff };

// What a file's name says it is: a list or a difference file, packed or not,
// and the digits of the day it gives: the whole day number, or only its last
// two digits (a packed list, a difference file of the series' own stem) or
// its units (a packed one of those).
struct NamedKind {
  SeriesKind kind;
  bool packed;
  std::string digits;
  bool wholeDay;  // the digits are the day number itself
  auto operator<=>(const NamedKind&) const = default;
};

// Whether two stems are one: names are matched without regard to letter case.
bool SameStem(std::string_view a, std::string_view b);

// The kind a bare file name gives under the series' stem and the stem of its
// difference files (empty for none); nothing for a file of neither.
std::optional<NamedKind> KindOfName(std::string_view bareName, std::string_view seriesStem,
                                    std::string_view diffStem);

// The extension of a packed list of the series' own stem: Z56, 756, A02.
bool IsPackedExtension(std::string_view extension);

// Whether a member of an archive of the stem is what the archive stands for:
// an unpacked list of the stem, or, in an archive of a difference file, an
// unpacked difference file of the stem's own (NODELIST.D84 in NODELIST.ZD4).
bool IsSeriesMember(std::string_view memberName, std::string_view stem, SeriesKind archiveKind);

// An archive holds one list of the series (or one difference file): what
// its members say of it, checked the same way whatever read the archive.
enum class MemberRefusal {
  None,
  InDirectory,     // a list is never packed with a path
  NameTwice,       // which of the two members of one name would be read?
  SameDay,         // two members of one day, spelled differently (NODELIST.75, NODELIST.075)
  SeveralLists,    // members of several days
  NotRegularFile,  // a link, a device, a directory
  OtherVolume,     // continues in or from another volume of the archive
};
struct ArchiveMemberChoice {
  std::optional<std::string> member = {};  // the one member to read, when there is one
  MemberRefusal refusal = MemberRefusal::None;
  std::vector<std::string> named = {};  // the members a refusal is about
};

// The member an archive stands for among all it holds, or why it can stand
// for none; neither when it holds nothing of the series.
ArchiveMemberChoice ChooseArchiveMember(const std::vector<platform::ListedMember>& members,
                                        std::string_view stem, SeriesKind archiveKind);

// Whether two members of one archive stand for the same day, so that the
// archive cannot say which of them it holds.
bool SameDayMembers(std::string_view a, std::string_view b, std::string_view stem);

// An archive member's name without the directories it lies in; an archive
// may separate them with either slash.
std::string_view BareMemberName(std::string_view name);

// The bare name of a series: NODELIST for /fido/NODELIST.
std::string SeriesName(const std::string& inputBase);
// The difference files of a series without DIF: NODEDIFF beside NODELIST;
// none for a series of another name.
std::string DefaultDiffBase(const std::string& inputBase);

// The name a list made from a difference file takes: the series' name as
// typed and the day the list states, NODELIST.129.
std::string MadeListName(const std::string& inputBase, int day);

}  // namespace rosta::series
