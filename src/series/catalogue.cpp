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

FileProblem ProblemOf(MemberRefusal refusal) {
  switch (refusal) {
    case MemberRefusal::None:
      return FileProblem::None;
    case MemberRefusal::InDirectory:
      return FileProblem::Damaged;
    case MemberRefusal::NameTwice:
      return FileProblem::NameTwice;
    case MemberRefusal::SameDay:
      return FileProblem::Ambiguous;
    case MemberRefusal::SeveralLists:
      return FileProblem::SeveralLists;
    case MemberRefusal::NotRegularFile:
      return FileProblem::NotRegularFile;
    case MemberRefusal::OtherVolume:
      return FileProblem::OtherVolume;
  }
  return FileProblem::Damaged;
}

// The member a packed file stands for, or why it stands for none that can be
// read; nothing when it holds nothing of the series.
std::optional<SeriesFile> PackedFile(SeriesFile file, std::string_view stem) {
  const platform::ArchiveListing listing =
      platform::ListArchiveMembers(file.file, loc::kReadArchiveMembers);
  switch (listing.state) {
    case platform::ArchiveState::NoUnpacker:
      file.problem = FileProblem::NoUnpacker;
      file.package = listing.package;
      return file;
    case platform::ArchiveState::TooManyEntries:
      file.problem = FileProblem::TooManyEntries;
      return file;
    case platform::ArchiveState::UnpackerTimedOut:
      file.problem = FileProblem::Damaged;
      file.failure = Failure{failure_type::kUnpackerTimedOut, loc::kReadArchiveMembers};
      return file;
    case platform::ArchiveState::Damaged:
      file.problem = FileProblem::Damaged;
      return file;
    case platform::ArchiveState::Read:
      break;
  }
  ArchiveMemberChoice choice = ChooseArchiveMember(listing.members, stem, file.named.kind);
  file.members = std::move(choice.named);
  file.problem = ProblemOf(choice.refusal);
  if (file.problem != FileProblem::None) {
    return file;
  }
  if (!choice.member) {
    return std::nullopt;
  }
  file.member = std::move(*choice.member);
  return file;
}

// The first lines a file stands for, read once, in blocks of a few
// kilobytes: a list is read whole only by its conversion. A plain list that
// cannot be read is left without them: opening it later reports why. A
// member is held open afterwards when asked, so that its reader goes on
// from there.
void ReadFirstLines(SeriesFile& file, bool holdMember) {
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
    if (holdMember) {
      file.held = reader.HoldMember();
    }
    reader.Close(location);
  } catch (const Failure& failure) {
    if (isDiff || !file.member.empty()) {
      file.problem = FileProblem::Damaged;
      file.reason = platform::HostErrorText(failure.hostError);
      // Not the file's own fault, nor the system refusing the file itself
      // (its reason says that): an unpacker that hung, no room or no
      // directory to unpack in.
      if (failure.type != failure_type::kDamagedArchive &&
          failure.type != failure_type::kFileNotFound &&
          failure.type != failure_type::kBadNodediff &&
          (failure.hostError == 0 ||
           failure.file != platform::FromHost(platform::ResolveHostPath(file.file)))) {
        file.failure = failure;
      }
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

// A held member keeps its archive's reader and buffers (a few hundred
// kilobytes) until the run reads it, so members are held only in a stem of
// few packed files, as a series kept week by week has; the members of a
// stem of more are opened afresh by their readers.
constexpr std::size_t kMostHeldPerStem = 2;

void AddStem(SeriesCatalogue& catalogue, const std::string& base, std::string_view seriesStem,
             std::string_view diffStem) {
  const std::string directory = DirectoryOf(base);
  const std::string_view stem = platform::LastComponent(base);
  std::vector<SeriesFile> named;
  ForEachNamedFile(base, seriesStem, diffStem, [&](const std::string& name, const NamedKind& kind) {
    named.push_back(SeriesFile{kind, directory + name});
  });
  const bool holdMembers = std::count_if(named.begin(), named.end(), [](const SeriesFile& file) {
                             return file.named.packed;
                           }) <= static_cast<std::ptrdiff_t>(kMostHeldPerStem);
  for (SeriesFile& each : named) {
    std::optional<SeriesFile> file = std::move(each);
    if (file->named.packed) {
      file = PackedFile(std::move(*file), stem);
    }
    if (!file) {
      continue;
    }
    if (file->problem == FileProblem::None) {
      ReadFirstLines(*file, holdMembers);
    }
    file->day = DayOf(*file, stem);
    catalogue.files.push_back(std::move(*file));
  }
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
