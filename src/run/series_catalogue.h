// The files of a series, classified once: lists, packed lists, difference
// files of the series' own stem and of a stem of their own (NODEDIFF beside
// NODELIST, or the stem DIF names), each with the day its name gives, the
// member or first lines it stands for, and whether it could be read. The
// choice of the lists compared is made over this catalogue alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rosta::run {

enum class SeriesKind { List, Diff };
enum class FileProblem { None, Damaged, NoUnpacker, Ambiguous };

// What a file's name says it is: a list or a difference file, packed or not,
// and the digits of the day it gives (all three, the last two, or only the
// units of a packed difference file of the series' own stem).
struct NamedKind {
  SeriesKind kind;
  bool packed;
  std::string digits;
  auto operator<=>(const NamedKind&) const = default;
};

// The kind a bare file name gives under the series' stem and the stem of its
// distribution differences (empty for none); nothing for a file of neither.
std::optional<NamedKind> KindOfName(std::string_view bareName, std::string_view seriesStem,
                                    std::string_view diffStem);

struct SeriesFile {
  NamedKind named;
  std::string file;         // the name to open it by, spelled as on disk
  std::string member = {};  // inside a packed file, the member read; empty otherwise
  // The day the file stands for when known: a list's own, or the day the
  // list a difference file makes states in its first line.
  std::optional<int> day = {};
  // A list's first line; for a difference file, the first line of the list
  // it applies to, and the first line of the list it makes.
  std::optional<std::string> firstLine = {};
  std::optional<std::string> firstLineMade = {};
  FileProblem problem = FileProblem::None;
  std::string package = {};  // for NoUnpacker: the Debian package to install
};

// In the order the files are listed, every plain list before the packed
// ones, so that a day both plain and packed is read plain.
struct SeriesCatalogue {
  std::vector<SeriesFile> files;
};

// Lists and reads the files of the series `inputBase` and the difference
// files of `diffBase` (empty for none).
SeriesCatalogue CatalogueSeries(const std::string& inputBase, const std::string& diffBase);

}  // namespace rosta::run
