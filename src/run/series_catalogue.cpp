#include "run/series_catalogue.h"

#include "util/number.h"

#include <algorithm>

#include "model/line_bounds.h"
#include "platform/archive_reader.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/nodelist_discovery.h"
#include "util/failure_locations.h"
#include "util/nodediff.h"
#include "util/nodelist_header.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

constexpr std::string_view kAnyExtension = ".*";
constexpr std::size_t kMarkedExtensionSize = 3;

bool SameStem(std::string_view a, std::string_view b) {
  return util::UpperCaseAscii(a) == util::UpperCaseAscii(b);
}

bool IsDiffMark(char c) {
  return c == 'D' || c == 'd';
}

// The packer's mark: what stands before two digits in a packed file's name.
bool IsPackerMark(char c) {
  return IsPackedExtension(std::string{c, '0', '0'});
}

bool IsDayNumber(std::string_view extension) {
  return ExtensionNumber("." + std::string(extension)).has_value();
}

struct StemAndExtension {
  std::string_view stem;
  std::string_view extension;
};

std::optional<StemAndExtension> Split(std::string_view bareName) {
  const std::size_t dot = bareName.rfind('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  return StemAndExtension{bareName.substr(0, dot), bareName.substr(dot + 1)};
}

std::optional<NamedKind> KindOfOwnStem(std::string_view extension) {
  if (IsDayNumber(extension)) {
    return NamedKind{SeriesKind::List, false, std::string(extension)};
  }
  if (extension.size() != kMarkedExtensionSize) {
    return std::nullopt;
  }
  if (IsDiffMark(extension[0]) && util::IsDecimalDigit(extension[1]) &&
      util::IsDecimalDigit(extension[2])) {
    return NamedKind{SeriesKind::Diff, false, std::string(extension.substr(1))};
  }
  if (IsPackerMark(extension[0]) && IsDiffMark(extension[1]) &&
      util::IsDecimalDigit(extension[2])) {
    return NamedKind{SeriesKind::Diff, true, std::string(extension.substr(2))};
  }
  if (IsPackedExtension(extension)) {
    return NamedKind{SeriesKind::List, true, std::string(extension.substr(1))};
  }
  return std::nullopt;
}

std::optional<NamedKind> KindOfDiffStem(std::string_view extension) {
  if (IsDayNumber(extension)) {
    return NamedKind{SeriesKind::Diff, false, std::string(extension)};
  }
  if (IsPackedExtension(extension)) {
    return NamedKind{SeriesKind::Diff, true, std::string(extension.substr(1))};
  }
  return std::nullopt;
}

// Whether a member of a packed file of the stem is what the file stands for:
// a list of the stem with a day number, or for a difference file that, or a
// difference file of the stem's own (NODELIST.D84 inside NODELIST.ZD4).
bool IsWantedMember(std::string_view name, std::string_view stem, SeriesKind kind) {
  const auto parts = Split(BareMemberName(name));
  if (!parts || !SameStem(parts->stem, stem)) {
    return false;
  }
  if (IsDayNumber(parts->extension)) {
    return true;
  }
  const std::string_view extension = parts->extension;
  return kind == SeriesKind::Diff && extension.size() == kMarkedExtensionSize &&
         IsDiffMark(extension[0]) && util::IsDecimalDigit(extension[1]) &&
         util::IsDecimalDigit(extension[2]);
}

// The member a packed file stands for, or why it stands for none that can be
// read; nothing when it holds nothing of the series.
std::optional<SeriesFile> PackedFile(SeriesFile file, std::string_view stem) {
  const platform::ArchiveListing listing =
      platform::ListArchiveMembers(file.file, loc::kReadArchiveMembers);
  if (listing.state == platform::ArchiveState::NoUnpacker) {
    file.problem = FileProblem::NoUnpacker;
    file.package = listing.package;
    return file;
  }
  if (listing.state != platform::ArchiveState::Read) {
    file.problem = FileProblem::Damaged;
    return file;
  }
  std::vector<std::string> names;
  for (const platform::ListedMember& listed : listing.members) {
    if (listed.regularFile && IsWantedMember(listed.name, stem, file.named.kind) &&
        std::find(names.begin(), names.end(), listed.name) == names.end()) {
      names.push_back(listed.name);
    }
  }
  if (names.empty()) {
    return std::nullopt;
  }
  std::optional<std::string> member;
  try {
    member = SeriesMember(names, stem);
  } catch (const Failure&) {
    file.problem = FileProblem::Damaged;  // a list is never packed with a path
    return file;
  }
  if (!member) {
    return std::nullopt;
  }
  for (const std::string& name : names) {
    if (name != *member && SameStem(Split(name)->extension, Split(*member)->extension)) {
      file.problem = FileProblem::Ambiguous;
      return file;
    }
  }
  file.member = std::move(*member);
  return file;
}

// The first lines a file stands for, read once, in blocks of a few
// kilobytes: a list is read whole only by its conversion. A plain list that
// cannot be read is left without them: opening it later reports why.
void ReadFirstLines(SeriesFile& file) {
  constexpr std::size_t kFirstLinesBlock = std::size_t{8} * 1024;
  const platform::TextSource source{file.file, file.member};
  const bool isDiff = file.named.kind == SeriesKind::Diff;
  try {
    platform::TextReader reader(
        source, isDiff ? loc::kOpenNodediffHeader : loc::kOpenNodelistHeader, kFirstLinesBlock);
    const FailureLocation location = isDiff ? loc::kReadNodediffHeader : loc::kReadNodelistHeader;
    std::string line;
    if (reader.ReadLineWithin(line, model::kMaxInputLine, location) == platform::LineRead::Line) {
      file.firstLine = line;
      if (isDiff) {
        file.firstLineMade = util::FirstLineMade(reader, line, model::kMaxInputLine, location);
      }
    }
    reader.Close(location);
  } catch (const Failure&) {
    if (isDiff || !file.member.empty()) {
      file.problem = FileProblem::Damaged;
    }
    file.firstLine.reset();
    file.firstLineMade.reset();
  }
}

// The day a file stands for, when its name or first line tells it.
std::optional<int> DayOf(const SeriesFile& file) {
  if (file.named.kind == SeriesKind::Diff && file.firstLineMade) {
    if (const auto day = util::ReadNodelistHeader(*file.firstLineMade).dayNumber) {
      return day;
    }
  }
  if (!file.member.empty()) {
    // NODELIST.356 in NODELIST.Z56, NODEDIFF.356 in NODEDIFF.Z56.
    if (const auto day = ExtensionNumber(std::string(BareMemberName(file.member)))) {
      return day;
    }
  }
  if (file.named.digits.size() == kMarkedExtensionSize || !file.named.packed) {
    return ExtensionNumber("." + file.named.digits);
  }
  return std::nullopt;
}

void AddStem(SeriesCatalogue& catalogue, const std::string& base, const std::string& seriesStem,
             const std::string& diffStem) {
  const std::string directory = base.substr(0, base.size() - platform::LastComponent(base).size());
  const std::string_view stem = platform::LastComponent(base);
  for (const std::string& name :
       platform::ListMatchingFiles(base + std::string(kAnyExtension), loc::kListNodelists)) {
    const auto parts = Split(name);
    if (!parts || !SameStem(parts->stem, stem)) {
      continue;  // NAME.* also lists NAME
    }
    const auto named = KindOfName(name, seriesStem, diffStem);
    if (!named) {
      continue;
    }
    std::optional<SeriesFile> file = SeriesFile{*named, directory + name};
    if (named->packed) {
      file = PackedFile(std::move(*file), stem);
    }
    if (!file) {
      continue;
    }
    if (file->problem == FileProblem::None) {
      ReadFirstLines(*file);
    }
    file->day = DayOf(*file);
    catalogue.files.push_back(std::move(*file));
  }
}

}  // namespace

std::optional<NamedKind> KindOfName(std::string_view bareName, std::string_view seriesStem,
                                    std::string_view diffStem) {
  const auto parts = Split(bareName);
  if (!parts) {
    return std::nullopt;
  }
  if (SameStem(parts->stem, seriesStem)) {
    return KindOfOwnStem(parts->extension);
  }
  if (!diffStem.empty() && SameStem(parts->stem, diffStem)) {
    return KindOfDiffStem(parts->extension);
  }
  return std::nullopt;
}

SeriesCatalogue CatalogueSeries(const std::string& inputBase, const std::string& diffBase) {
  SeriesCatalogue catalogue;
  const std::string seriesStem(platform::LastComponent(inputBase));
  const std::string diffStem(diffBase.empty() ? "" : platform::LastComponent(diffBase));
  AddStem(catalogue, inputBase, seriesStem, diffStem);
  if (!diffBase.empty() && !SameStem(diffBase, inputBase)) {
    AddStem(catalogue, diffBase, seriesStem, diffStem);
  }
  std::stable_partition(catalogue.files.begin(), catalogue.files.end(), [](const SeriesFile& f) {
    return f.named.kind == SeriesKind::List && !f.named.packed;
  });
  return catalogue;
}

}  // namespace rosta::run
