#include "convert/list_cuts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "convert/classify_line.h"
#include "model/line_bounds.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::convert {

namespace {

// A line's kind is told by its first bytes: the longest keyword and its
// comma.
constexpr std::size_t kKindBytes = 8;
constexpr std::size_t kWindowBytes = std::size_t{16} * 1024;

// The file read a window at a time: the byte before the window (to tell
// whether a line starts at its first byte), the window, and the bytes after
// it that tell the kind of a line starting at its end.
class FileWindows {
 public:
  explicit FileWindows(const std::string& file)
      : reader_(file, loc::kOpenNodelist), bytes_(kWindowBytes + 1 + kKindBytes, '\0') {}

  // The window that begins at `offset`.
  std::string_view At(std::uint64_t offset) {
    const std::uint64_t from = offset == 0 ? 0 : offset - 1;
    const std::size_t read =
        reader_.ReadAt(from, bytes_.data(), bytes_.size(), loc::kReadNodelistLine);
    skipped_ = offset - from;
    return {bytes_.data() + skipped_, read - std::min<std::size_t>(read, skipped_)};
  }
  // Whether a line starts at byte `at` of the window last given: at the
  // start of the file, or after a line end.
  bool LineStartsAt(std::size_t at) const {
    if (at == 0 && skipped_ == 0) {
      return true;
    }
    const char before = bytes_[skipped_ + at - 1];
    return before == '\n' || before == '\r';
  }
  platform::ByteReader& Reader() { return reader_; }

 private:
  platform::ByteReader reader_;
  std::string bytes_;
  std::uint64_t skipped_ = 0;
};

std::string_view KindBytes(std::string_view window, std::size_t at) {
  return window.substr(at, kKindBytes);
}

// A Zone line starts at byte `at` of the window.
bool ZoneLineAt(const FileWindows& windows, std::string_view window, std::size_t at) {
  return windows.LineStartsAt(at) && StartOf(KindBytes(window, at)) == LineStart::kZone;
}

// The first Zone line starting in [from, to).
std::optional<std::uint64_t> FirstZoneLine(FileWindows& windows, std::uint64_t from,
                                           std::uint64_t to) {
  for (std::uint64_t offset = from; offset < to; offset += kWindowBytes) {
    const std::string_view window = windows.At(offset);
    const std::size_t span = std::min<std::uint64_t>({window.size(), kWindowBytes, to - offset});
    for (std::size_t at = 0; at < span; ++at) {
      const void* z = std::memchr(window.data() + at, 'Z', span - at);
      if (z == nullptr) {
        break;
      }
      at = static_cast<std::size_t>(static_cast<const char*>(z) - window.data());
      if (ZoneLineAt(windows, window, at)) {
        return offset + at;
      }
    }
    if (window.size() < kWindowBytes) {
      break;
    }
  }
  return std::nullopt;
}

// The last Zone line starting before `before`.
std::optional<std::uint64_t> LastZoneLine(FileWindows& windows, std::uint64_t before) {
  for (std::uint64_t end = before; end > 0;) {
    const std::uint64_t start = end > kWindowBytes ? end - kWindowBytes : 0;
    const std::string_view window = windows.At(start);
    std::size_t span = std::min<std::uint64_t>(window.size(), end - start);
    while (span > 0) {
      const void* z = memrchr(window.data(), 'Z', span);
      if (z == nullptr) {
        break;
      }
      const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - window.data());
      if (ZoneLineAt(windows, window, at)) {
        return start + at;
      }
      span = at;
    }
    end = start;
  }
  return std::nullopt;
}

// The first Zone, Region or Host line after a LF in [from, to).
std::optional<std::uint64_t> FirstNetLine(FileWindows& windows, std::uint64_t from,
                                          std::uint64_t to) {
  for (std::uint64_t offset = from; offset < to; offset += kWindowBytes) {
    const std::string_view window = windows.At(offset);
    const std::size_t span = std::min<std::uint64_t>({window.size(), kWindowBytes, to - offset});
    for (std::size_t at = 0; at < span;) {
      const void* lf = std::memchr(window.data() + at, '\n', span - at);
      if (lf == nullptr) {
        break;
      }
      at = static_cast<std::size_t>(static_cast<const char*>(lf) - window.data()) + 1;
      if (offset + at < to && SetsTheNet(KindBytes(window, at))) {
        return offset + at;
      }
    }
    if (window.size() < kWindowBytes) {
      break;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::uint64_t> FindListCuts(const std::string& file, std::uint64_t bytes, int parts) {
  std::vector<std::uint64_t> cuts;
  if (parts < 2) {
    return cuts;
  }
  try {
    FileWindows windows(file);
    const std::optional<std::uint64_t> firstZone = FirstZoneLine(windows, 0, bytes);
    if (!firstZone) {
      return cuts;
    }
    std::uint64_t after = *firstZone + 1;
    for (int part = 1; part < parts; ++part) {
      const std::uint64_t share =
          bytes * static_cast<std::uint64_t>(part) / static_cast<std::uint64_t>(parts);
      const std::uint64_t nextShare =
          bytes * static_cast<std::uint64_t>(part + 1) / static_cast<std::uint64_t>(parts);
      const std::uint64_t from = std::max(share, after);
      if (from >= nextShare) {
        continue;
      }
      // The LF before the line is looked for from the byte before the share.
      if (const std::optional<std::uint64_t> cut = FirstNetLine(windows, from - 1, nextShare)) {
        cuts.push_back(*cut);
        after = *cut + 1;
      }
    }
  } catch (const Failure&) {
    cuts.clear();  // the conversion meets what failed here, in its place
  }
  return cuts;
}

std::optional<std::string> ZoneAt(const std::string& file, std::uint64_t lineStart) {
  try {
    FileWindows windows(file);
    const std::optional<std::uint64_t> zoneLine = LastZoneLine(windows, lineStart);
    if (!zoneLine) {
      return std::nullopt;
    }
    std::string line(model::kMaxInputLine, '\0');
    line.resize(
        windows.Reader().ReadAt(*zoneLine, line.data(), line.size(), loc::kReadNodelistLine));
    line.resize(std::min(line.size(), line.find_first_of("\r\n\x1A")));
    return ZoneOfLine(line);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace rosta::convert
