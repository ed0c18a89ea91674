#include "util/nodediff.h"

#include <cstdint>
#include <string>
#include <string_view>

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

namespace {

// The list being made: what is written to it, counted and bounded, and the
// first lines and CRCs taken on the way.
class MadeList {
 public:
  MadeList(platform::TextWriter& made, std::uint64_t maxMade, FailureLocation location,
           AppliedLists* lists)
      : made_(made), maxMade_(maxMade), location_(location), lists_(lists) {}

  // Lines of the old list read or skipped so far, and lines written.
  std::uint64_t OldRead() const { return oldRead_; }
  std::uint64_t Written() const { return written_; }
  // Whether `bytes` more stay within the bound.
  bool Fits(std::uint64_t bytes) const { return bytes_ + bytes <= maxMade_; }

  void OldLineRead(const std::string& line, platform::TextReader& oldList) {
    if (lists_ != nullptr && oldRead_ == 0) {
      lists_->oldFirstLine = line;
      lists_->oldRest.StartAfter(oldList);
    }
    ++oldRead_;
  }
  void OldLinesPassed(std::size_t lines) { oldRead_ += lines; }

  void Write(const std::string& line) {
    bytes_ += line.size() + 2;  // and its CR LF
    if (bytes_ > maxMade_) {
      Raise(failure_type::kListTooLarge, location_);  // whatever the chain
    }
    made_.WriteLine(line, location_);
    if (lists_ != nullptr && written_ == 0) {
      lists_->madeFirstLine = line;
    } else if (lists_ != nullptr) {
      lists_->madeRest.Add(line);
      lists_->madeRest.Add("\r\n");
    }
    ++written_;
  }
  // Lines after the first, with their CR LF, as they stand; they fit.
  void WriteRun(std::string_view lines, std::size_t count) {
    bytes_ += lines.size();
    made_.WriteBytes(lines, location_);
    if (lists_ != nullptr) {
      lists_->madeRest.Add(lines);
    }
    written_ += count;
  }

 private:
  platform::TextWriter& made_;
  std::uint64_t maxMade_;
  FailureLocation location_;
  AppliedLists* lists_;
  std::uint64_t bytes_ = 0;
  std::uint64_t oldRead_ = 0;
  std::uint64_t written_ = 0;
};

// The lines of a run written one by one, as they would have been read.
void WriteEachLine(std::string_view lines, MadeList& made) {
  std::string line;
  for (std::size_t end = lines.find("\r\n"); end != std::string_view::npos;
       end = lines.find("\r\n")) {
    line.assign(lines.substr(0, end));
    made.Write(line);
    lines.remove_prefix(end + 2);
  }
}

// Takes a run of the command's lines that end in CR LF, as the reader holds
// them, where no first line is among them (each list's first line is kept
// apart); the number of lines taken, 0 where the next line is to be read
// alone.
std::size_t TakeRun(platform::TextReader& from, bool fromOld, bool copied, std::size_t count,
                    std::size_t maxLine, MadeList& made, FailureLocation location) {
  if ((fromOld && made.OldRead() == 0) || (copied && made.Written() == 0)) {
    return 0;
  }
  std::size_t taken = 0;
  const std::string_view lines = from.ReadCrLfLines(count, maxLine, taken, location);
  if (taken == 0) {
    return 0;
  }
  if (fromOld) {
    made.OldLinesPassed(taken);
  }
  if (copied && made.Fits(lines.size())) {
    made.WriteRun(lines, taken);
  } else if (copied) {
    WriteEachLine(lines, made);  // the one that passes the bound refuses the list
  }
  return taken;
}

}  // namespace

void ApplyNodediff(platform::TextReader& oldList, platform::TextReader& diff,
                   platform::TextWriter& made, std::size_t maxLine, std::uint64_t maxMade,
                   FailureLocation location, AppliedLists* lists, LineTaking taking) {
  std::string commandLine;
  std::string line;
  MadeList list(made, maxMade, location, lists);
  while (ReadBoundedLine(diff, commandLine, maxLine, location)) {
    const std::optional<Command> command = ParseCommand(commandLine);
    if (!command) {
      RaiseBadNodediff(location);
    }
    const bool fromOld = command->letter != 'A';
    const bool copied = command->letter != 'D';
    platform::TextReader& from = fromOld ? oldList : diff;
    for (std::uint32_t n = 0; n < command->count;) {
      if (taking == LineTaking::InRuns) {
        const std::size_t taken =
            TakeRun(from, fromOld, copied, command->count - n, maxLine, list, location);
        if (taken != 0) {
          n += static_cast<std::uint32_t>(taken);
          continue;
        }
      }
      if (!ReadBoundedLine(from, line, maxLine, location)) {
        RaiseBadNodediff(location);  // the diff runs past its own end or the old list's
      }
      if (fromOld) {
        list.OldLineRead(line, oldList);
      }
      if (copied) {
        list.Write(line);
      }
      ++n;
    }
  }
  if (!oldList.AtEnd(location)) {
    RaiseBadNodediff(location);  // old lines the diff never reached
  }
}

}  // namespace rosta::util
