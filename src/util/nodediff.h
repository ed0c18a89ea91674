// Nodediffs: the weekly editing scripts that turn a nodelist into the next.
// After a first line that repeats the first line of the list it applies to
// come commands, each a letter and a count: An adds the n lines that follow
// it, Cn copies the next n lines of the old list, Dn skips them. A diff fits
// its list when its commands end exactly at the old list's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "util/nodelist_header.h"

namespace rosta::util {

// The first line of the list a diff makes from a list whose first line is
// `oldFirstLine`, the diff's reader standing after its own first line;
// nothing when the diff is malformed, makes no line, or its first line made
// is a copy of an old line after the first. Lines of the diff are read up to
// `maxLine` bytes.
std::optional<std::string> FirstLineMade(platform::TextReader& diff, std::string_view oldFirstLine,
                                         std::size_t maxLine, FailureLocation location);

// The first lines of the old list and of the list made, and the CRCs of
// the bytes after them, taken while the diff is applied: a list's CRC is
// checked without reading it again.
struct AppliedLists {
  std::string oldFirstLine;
  CrcOfRead oldRest;
  std::string madeFirstLine;
  BlockCrc16 madeRest;  // of the lines written after the first, with their line ends
};

// How the lines a command copies or skips are taken: one by one, or in runs
// of the lines that end in CR LF as the reader's buffer holds them, which
// are the made list's bytes as they stand. Both make the same list, CRCs
// and failures.
enum class LineTaking { OneByOne, InRuns };

// Writes the list the diff makes from the old list, the diff's reader
// standing after its own first line; with `lists`, takes their first lines
// and CRCs. A malformed diff, a line beyond `maxLine`, or a diff that does
// not fit the old list fails as a bad nodediff at `location`, and so does a
// list made larger than `maxMade` bytes.
void ApplyNodediff(platform::TextReader& oldList, platform::TextReader& diff,
                   platform::TextWriter& made, std::size_t maxLine, std::uint64_t maxMade,
                   FailureLocation location, AppliedLists* lists = nullptr,
                   LineTaking taking = LineTaking::InRuns);

}  // namespace rosta::util
