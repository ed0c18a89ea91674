// The files of a series, classified once: lists, packed lists, difference
// files of the series' own stem and of a stem of their own (NODEDIFF beside
// NODELIST, or the stem DIF names), each with the day its name gives, the
// member or first lines it stands for, and whether it could be read and why
// not. The choice of the lists compared is made over this catalogue alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "series/days.h"
#include "series/names.h"

namespace rosta::series {

// Why a file cannot be read: Damaged, with the failure's type when the
// reading failed otherwise than as a damaged file (no room to unpack, an
// unpacker past its time bound); NoUnpacker; a member refusal of its
// archive (series/names.h); TooManyEntries in its archive.
enum class FileProblem {
  None,
  Damaged,
  NoUnpacker,
  Ambiguous,
  NameTwice,
  SeveralLists,
  NotRegularFile,
  OtherVolume,
  TooManyEntries,
};

struct SeriesFile {
  NamedKind named;
  std::string file;         // the name to open it by, spelled as on disk
  std::string member = {};  // inside a packed file, the member read; empty otherwise
  // The day the file stands for when known: a list's own, or the day the
  // list a difference file makes states in its first line.
  std::optional<DayNumber> day = {};
  // A list's first line; for a difference file, the first line of the list
  // it applies to, and the first line of the list it makes.
  std::optional<std::string> firstLine = {};
  std::optional<std::string> firstLineMade = {};
  FileProblem problem = FileProblem::None;
  std::string package = {};  // for NoUnpacker: the Debian package to install
  // For an archive refused by its members: the members it is refused for.
  std::vector<std::string> members = {};
  // For Damaged: how the reading failed, when it failed otherwise than as a
  // damaged file (its type 0 then).
  Failure failure = {0, 0};
  // For Damaged: the system's reason when the system refused the read (in
  // code page 850); empty when the file itself is at fault.
  std::string reason = {};
  // For a packed file, the member its first lines were read from, left open
  // for the reader that reads it next (platform/files.h, TextSource).
  std::shared_ptr<platform::HeldMember> held = {};
};

// In the order the files are listed, every plain list before the packed
// ones, so that a day both plain and packed is read plain.
struct SeriesCatalogue {
  std::vector<SeriesFile> files;
};

// Lists and reads the files of the series `inputBase` and the difference
// files of `diffBase` (empty for none).
SeriesCatalogue CatalogueSeries(const std::string& inputBase, const std::string& diffBase);

// The names of every file of the series and of its difference files, as
// they are listed, whether or not the run reads them.
std::vector<std::string> SeriesFileNames(const std::string& inputBase, const std::string& diffBase);

}  // namespace rosta::series
