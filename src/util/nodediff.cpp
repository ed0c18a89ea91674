#include "util/nodediff.h"

#include <cstdint>

#include "util/number.h"

namespace rosta::util {

namespace {

// A count of more digits than this is no count a list could need.
constexpr std::size_t kMaxCountDigits = 9;

struct Command {
  char letter;
  std::uint32_t count;
};

std::optional<Command> ParseCommand(std::string_view line) {
  if (line.empty() || (line[0] != 'A' && line[0] != 'C' && line[0] != 'D')) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> count = DigitsValue(line.substr(1), kMaxCountDigits);
  if (!count) {
    return std::nullopt;
  }
  return Command{line[0], static_cast<std::uint32_t>(*count)};  // nine digits fit
}

[[noreturn]] void RaiseBadNodediff(FailureLocation location) {
  Raise(failure_type::kBadNodediff, location);
}

// The next line of the diff or the old list; false at its end. A line beyond
// the bound makes the diff bad: no list holds one.
bool ReadBoundedLine(platform::TextReader& reader, std::string& line, std::size_t maxLine,
                     FailureLocation location) {
  const platform::LineRead read = reader.ReadLineWithin(line, maxLine, location);
  if (read == platform::LineRead::TooLong) {
    RaiseBadNodediff(location);
  }
  return read == platform::LineRead::Line;
}

}  // namespace

std::optional<std::string> FirstLineMade(platform::TextReader& diff, std::string_view oldFirstLine,
                                         std::size_t maxLine, FailureLocation location) {
  std::string line;
  std::uint64_t oldLinesSkipped = 0;
  while (diff.ReadLineWithin(line, maxLine, location) == platform::LineRead::Line) {
    const std::optional<Command> command = ParseCommand(line);
    if (!command) {
      return std::nullopt;
    }
    if (command->count == 0) {
      continue;
    }
    switch (command->letter) {
      case 'A':
        if (diff.ReadLineWithin(line, maxLine, location) != platform::LineRead::Line) {
          return std::nullopt;
        }
        return line;
      case 'C':
        if (oldLinesSkipped != 0) {
          return std::nullopt;
        }
        return std::string(oldFirstLine);
      default:
        oldLinesSkipped += command->count;
    }
  }
  return std::nullopt;
}

void ApplyNodediff(platform::TextReader& oldList, platform::TextReader& diff,
                   platform::TextWriter& made, std::size_t maxLine, std::uint64_t maxMade,
                   FailureLocation location, AppliedLists* lists) {
  std::string commandLine;
  std::string line;
  std::uint64_t madeBytes = 0;
  std::int64_t oldRead = 0;
  std::int64_t madeWritten = 0;
  while (ReadBoundedLine(diff, commandLine, maxLine, location)) {
    const std::optional<Command> command = ParseCommand(commandLine);
    if (!command) {
      RaiseBadNodediff(location);
    }
    platform::TextReader& from = command->letter == 'A' ? diff : oldList;
    for (std::uint32_t n = 0; n < command->count; ++n) {
      if (!ReadBoundedLine(from, line, maxLine, location)) {
        RaiseBadNodediff(location);  // the diff runs past its own end or the old list's
      }
      if (lists != nullptr && &from == &oldList && oldRead++ == 0) {
        lists->oldFirstLine = line;
        lists->oldRest.StartAfter(oldList);
      }
      if (command->letter != 'D') {
        madeBytes += line.size() + 2;  // and its CR LF
        if (madeBytes > maxMade) {
          Raise(failure_type::kListTooLarge, location);  // whatever the chain
        }
        made.WriteLine(line, location);
        if (lists != nullptr && madeWritten++ == 0) {
          lists->madeFirstLine = line;
        } else if (lists != nullptr) {
          lists->madeRest.Add(line);
          lists->madeRest.Add("\r\n");
        }
      }
    }
  }
  if (!oldList.AtEnd(location)) {
    RaiseBadNodediff(location);  // old lines the diff never reached
  }
}

}  // namespace rosta::util
