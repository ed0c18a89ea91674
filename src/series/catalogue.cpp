#include "series/catalogue.h"

#include <algorithm>
#include <functional>

#include "model/line_bounds.h"
#include "platform/archive_reader.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host_text.h"
#include "util/failure_locations.h"
#include "util/nodediff.h"
#include "util/nodelist_header.h"

namespace rosta::series {

namespace {

constexpr std::string_view kAnyExtension = ".*";

// The member a packed file stands for, or why it stands for none that can be
// read; nothing when it holds nothing of the series.
std::optional<SeriesFile> PackedFile(SeriesFile file, std::string_view stem) {
  const SeriesKind kind = file.named.kind;
  const platform::ArchiveListing listing = platform::ListArchive(
      file.file, [&](std::string_view name) { return IsSeriesMember(name, stem, kind); },
      loc::kReadArchiveMembers);
  if (listing.state == platform::ArchiveState::NoUnpacker) {
    file.problem = FileProblem::NoUnpacker;
    file.package = listing.package;
    return file;
  }
  if (listing.state == platform::ArchiveState::Damaged) {
    file.problem = FileProblem::Damaged;
    return file;
  }
  std::optional<std::string> member;
  try {
    member = SeriesMember(listing.names, stem, kind);
  } catch (const Failure&) {
    file.problem = FileProblem::Damaged;
    return file;
  }
  if (!member) {
    return std::nullopt;
  }
  for (const std::string& name : listing.names) {
    if (name != *member && SameDayMembers(name, *member, stem)) {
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
  } catch (const Failure& failure) {
    if (isDiff || !file.member.empty()) {
      file.problem = FileProblem::Damaged;
      file.reason = platform::HostErrorText(failure.hostError);
    }
    file.firstLine.reset();
    file.firstLineMade.reset();
  }
}

// The day a file stands for, when its name or first line tells it.
std::optional<DayNumber> DayOf(const SeriesFile& file, std::string_view stem) {
  if (file.named.kind == SeriesKind::Diff && file.firstLineMade) {
    if (const auto day = util::ReadNodelistHeader(*file.firstLineMade).dayNumber) {
      if (const auto number = DayNumberOf(*day)) {
        return number;
      }
    }
  }
  if (!file.member.empty()) {
    // NODELIST.356 in NODELIST.Z56, NODEDIFF.356 in NODEDIFF.Z56.
    const auto member = KindOfName(BareMemberName(file.member), stem, {});
    if (member && member->kind == SeriesKind::List) {
      return DayNumberOf(member->digits);
    }
  }
  // NODELIST.D84 gives only the last digits: its day follows from its base.
  return file.named.wholeDay ? DayNumberOf(file.named.digits) : std::nullopt;
}

// The files of one stem that the grammar names, listed as on disk.
void ForEachNamedFile(const std::string& base, std::string_view seriesStem,
                      std::string_view diffStem,
                      const std::function<void(const std::string& name, const NamedKind&)>& use) {
  for (const std::string& name :
       platform::ListMatchingFiles(base + std::string(kAnyExtension), loc::kListNodelists)) {
    if (const auto named = KindOfName(name, seriesStem, diffStem)) {
      use(name, *named);
    }
  }
}

std::string DirectoryOf(const std::string& base) {
  return base.substr(0, base.size() - platform::LastComponent(base).size());
}

void AddStem(SeriesCatalogue& catalogue, const std::string& base, std::string_view seriesStem,
             std::string_view diffStem) {
  const std::string directory = DirectoryOf(base);
  const std::string_view stem = platform::LastComponent(base);
  ForEachNamedFile(base, seriesStem, diffStem,
                   [&](const std::string& name, const NamedKind& named) {
                     std::optional<SeriesFile> file = SeriesFile{named, directory + name};
                     if (named.packed) {
                       file = PackedFile(std::move(*file), stem);
                     }
                     if (!file) {
                       return;
                     }
                     if (file->problem == FileProblem::None) {
                       ReadFirstLines(*file);
                     }
                     file->day = DayOf(*file, stem);
                     catalogue.files.push_back(std::move(*file));
                   });
}

// The stems listed: the series' and, when another, its difference files'.
std::vector<std::string> BasesOf(const std::string& inputBase, const std::string& diffBase) {
  if (diffBase.empty() || SameStem(diffBase, inputBase)) {
    return {inputBase};
  }
  return {inputBase, diffBase};
}

}  // namespace

SeriesCatalogue CatalogueSeries(const std::string& inputBase, const std::string& diffBase) {
  SeriesCatalogue catalogue;
  const std::string seriesStem = SeriesName(inputBase);
  const std::string diffStem = diffBase.empty() ? std::string() : SeriesName(diffBase);
  for (const std::string& base : BasesOf(inputBase, diffBase)) {
    AddStem(catalogue, base, seriesStem, diffStem);
  }
  std::stable_partition(catalogue.files.begin(), catalogue.files.end(), [](const SeriesFile& f) {
    return f.named.kind == SeriesKind::List && !f.named.packed;
  });
  return catalogue;
}

std::vector<std::string> SeriesFileNames(const std::string& inputBase,
                                         const std::string& diffBase) {
  std::vector<std::string> names;
  const std::string seriesStem = SeriesName(inputBase);
  const std::string diffStem = diffBase.empty() ? std::string() : SeriesName(diffBase);
  for (const std::string& base : BasesOf(inputBase, diffBase)) {
    const std::string directory = DirectoryOf(base);
    ForEachNamedFile(base, seriesStem, diffStem, [&](const std::string& name, const NamedKind&) {
      names.push_back(directory + name);
    });
  }
  return names;
}

}  // namespace rosta::series
