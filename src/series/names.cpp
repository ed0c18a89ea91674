/*
 * Classifies names by stem and extension, and picks the one member an archive can be read for.
 * KindOfName splits a name at its last dot, matches the stem without regard to case and hands the
 * extension to the rules for that stem. Archive members take the same path once their directories
 * are removed. ChooseArchiveMember keeps the members that pass IsSeriesMember and tests them for
 * refusals in a fixed order, so the first that applies is the one reported. The remaining
 * functions derive names from the series' input base.
 */
#include "series/names.h"

#include "platform/dos_names.h"
#include "platform/failure.h"
#include "series/days.h"
#include "util/failure_locations.h"
#include "util/number.h"
#include "util/text_ops.h"

namespace rosta::series {

namespace {

constexpr std::size_t kMarkedExtensionSize = 3;
constexpr std::size_t kMadeListDigits = 3;
constexpr std::string_view kDefaultSeriesName = "NODELIST";
constexpr std::string_view kDefaultDiffName = "NODEDIFF";

bool IsDiffMark(char c) {
  return c == 'D' || c == 'd';
}

// The packer's mark: a letter other than D, or 7 for 7-Zip (no day number
// begins with 7 and has three digits).
bool IsPackerMark(char c) {
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '7') && !IsDiffMark(c);
}

bool IsDayNumber(std::string_view extension) {
  return DayNumberOf(extension).has_value();
}

struct StemAndExtension {
  std::string_view stem;
  std::string_view extension;
};

// Both parts are views into the name given, so they must not outlive it. A name ending in a dot
// has an empty extension, which no rule accepts.
std::optional<StemAndExtension> Split(std::string_view bareName) {
  const std::size_t dot = bareName.rfind('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  return StemAndExtension{bareName.substr(0, dot), bareName.substr(dot + 1)};
}

// A mark and two digits: Z56 is the packer's Z and 56.
bool IsMarkedDigits(std::string_view extension, bool (*isMark)(char)) {
  return extension.size() == kMarkedExtensionSize && isMark(extension[0]) &&
         util::IsDigitsOnly(extension.substr(1));
}

std::optional<NamedKind> KindOfOwnStem(std::string_view extension) {
  if (IsDayNumber(extension)) {
    return NamedKind{SeriesKind::List, false, std::string(extension), true};
  }
  if (IsMarkedDigits(extension, IsDiffMark)) {
    return NamedKind{SeriesKind::Diff, false, std::string(extension.substr(1)), false};
  }
  if (extension.size() == kMarkedExtensionSize && IsPackerMark(extension[0]) &&
      IsDiffMark(extension[1]) && util::IsDecimalDigit(extension[2])) {
    return NamedKind{SeriesKind::Diff, true, std::string(extension.substr(2)), false};
  }
  // 756 gets here because it is beyond 366 and so no day number; it is a packed list whose day
  // ends in 56.
  if (IsPackedExtension(extension)) {
    return NamedKind{SeriesKind::List, true, std::string(extension.substr(1)), false};
  }
  return std::nullopt;
}

std::optional<NamedKind> KindOfDiffStem(std::string_view extension) {
  if (IsDayNumber(extension)) {
    return NamedKind{SeriesKind::Diff, false, std::string(extension), true};
  }
  if (IsPackedExtension(extension)) {
    return NamedKind{SeriesKind::Diff, true, std::string(extension.substr(1)), false};
  }
  return std::nullopt;
}

// What a member's bare name is under the stem of its archive.
std::optional<NamedKind> KindOfMember(std::string_view memberName, std::string_view stem) {
  // The archive's stem is taken as the series' own and no difference stem is given. With the stem
  // NODEDIFF, the member NODEDIFF.075 therefore comes out as a List, which is why IsSeriesMember
  // accepts that kind in an archive of either kind.
  return KindOfName(BareMemberName(memberName), stem, {});
}

}  // namespace

bool SameStem(std::string_view a, std::string_view b) {
  return util::UpperCaseAscii(a) == util::UpperCaseAscii(b);
}

std::optional<NamedKind> KindOfName(std::string_view bareName, std::string_view seriesStem,
                                    std::string_view diffStem) {
  const auto parts = Split(bareName);
  if (!parts) {
    return std::nullopt;
  }
  if (SameStem(parts->stem, seriesStem)) {
    return KindOfOwnStem(parts->extension);
  }
  // Without the test for empty, a name such as ".075", whose stem is empty, would match a series
  // that has no difference files.
  if (!diffStem.empty() && SameStem(parts->stem, diffStem)) {
    return KindOfDiffStem(parts->extension);
  }
  return std::nullopt;
}

bool IsPackedExtension(std::string_view extension) {
  return IsMarkedDigits(extension, IsPackerMark);
}

bool IsSeriesMember(std::string_view memberName, std::string_view stem, SeriesKind archiveKind) {
  const std::optional<NamedKind> named = KindOfMember(memberName, stem);
  return named && !named->packed &&
         (named->kind == SeriesKind::List || archiveKind == SeriesKind::Diff);
}

ArchiveMemberChoice ChooseArchiveMember(const std::vector<platform::ListedMember>& members,
                                        std::string_view stem, SeriesKind archiveKind) {
  std::vector<const platform::ListedMember*> series;
  for (const platform::ListedMember& member : members) {
    if (IsSeriesMember(member.name, stem, archiveKind)) {
      series.push_back(&member);
    }
  }
  if (series.empty()) {
    return {};
  }
  std::vector<std::string> names;
  for (const platform::ListedMember* member : series) {
    // The bare name is shorter exactly when the member has a path. One such member refuses the
    // whole archive, even if another would do.
    if (BareMemberName(member->name).size() != member->name.size()) {
      return {std::nullopt, MemberRefusal::InDirectory, {member->name}};
    }
    names.push_back(member->name);
  }
  // Equal names are looked for before the count below, which would otherwise report them as
  // SameDay.
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      // Spelled in two letter cases, they are two lists of one day.
      if (names[i] == names[j]) {
        return {std::nullopt, MemberRefusal::NameTwice, {names[i]}};
      }
    }
  }
  if (names.size() > 1) {
    // SameDay is for exactly two members; three or more are SeveralLists, even if some share a
    // day.
    const bool sameDay = names.size() == 2 && SameDayMembers(names[0], names[1], stem);
    return {std::nullopt, sameDay ? MemberRefusal::SameDay : MemberRefusal::SeveralLists, names};
  }
  const platform::ListedMember& only = *series.front();
  if (!only.regularFile) {
    return {std::nullopt, MemberRefusal::NotRegularFile, names};
  }
  if (only.otherVolume) {
    return {std::nullopt, MemberRefusal::OtherVolume, names};
  }
  return {only.name};
}

bool SameDayMembers(std::string_view a, std::string_view b, std::string_view stem) {
  const std::optional<NamedKind> first = KindOfMember(a, stem);
  const std::optional<NamedKind> second = KindOfMember(b, stem);
  // The digits are compared as numbers, so 75 and 075 are one day although their NamedKinds
  // differ.
  return first && second && first->kind == second->kind && first->packed == second->packed &&
         util::DigitsValue(first->digits, util::kMaxRunDigits) ==
             util::DigitsValue(second->digits, util::kMaxRunDigits);
}

std::string_view BareMemberName(std::string_view name) {
  // A name that ends in a slash gives an empty bare name, which KindOfName turns down for want of
  // a dot.
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string SeriesName(const std::string& inputBase) {
  return std::string(platform::LastComponent(inputBase));
}

std::string DefaultDiffBase(const std::string& inputBase) {
  const std::string seriesName = SeriesName(inputBase);
  if (util::UpperCaseAscii(seriesName) != kDefaultSeriesName) {
    return {};
  }
  // The directory is kept by cutting off the length of the series name, so that name must be the
  // tail of inputBase. A lower-case nodelist also gets NODEDIFF in capitals, which SameStem still
  // matches to either case.
  return inputBase.substr(0, inputBase.size() - seriesName.size()) + std::string(kDefaultDiffName);
}

std::string MadeListName(const std::string& inputBase, int day) {
  std::string digits = std::to_string(day);
  // Day 5 becomes 005, which KindOfName reads back as a whole day number.
  if (digits.size() < kMadeListDigits) {
    digits.insert(0, kMadeListDigits - digits.size(), '0');
  }
  return inputBase + '.' + digits;
}

}  // namespace rosta::series
