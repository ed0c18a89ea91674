#include "convert/internet_address.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "model/columns.h"
#include "util/number.h"
#include "util/text_ops.h"

namespace rosta::convert {
namespace {

constexpr std::string_view kHostFlag = "INA";
// In the order a service is chosen when an entry offers several.
constexpr std::array<std::string_view, 5> kServiceFlags = {"IBN", "ITN", "IFC", "IVM", "IP"};
constexpr std::size_t kNoService = kServiceFlags.size();
constexpr char kValueMark = ':';

static_assert(std::ranges::all_of(model::kColumns, [](const model::Column& column) {
  return column.field != model::ColumnField::kInternet ||
         static_cast<std::size_t>(column.maxWidth) <= InternetText::kRoom;
}));

// A flag is its name, then a colon and its value when it has one.
struct Flag {
  std::string_view name;
  std::string_view value;
};

Flag SplitFlag(std::string_view flag) {
  const std::size_t mark = flag.find(kValueMark);
  if (mark == std::string_view::npos) {
    return {flag, {}};
  }
  return {flag.substr(0, mark), flag.substr(mark + 1)};
}

std::size_t ServiceRank(std::string_view name) {
  return static_cast<std::size_t>(std::ranges::find(kServiceFlags, name) - kServiceFlags.begin());
}

// A service's value is a port alone (IBN:24555), or a host with a port or
// without one (IBN:bbs.example.org:24555).
InternetAddress SplitServiceValue(std::string_view value) {
  // Most values are hosts, which no digit begins: those need no call.
  if (!value.empty() && util::IsDecimalDigit(value.front()) && util::IsDigitsOnly(value)) {
    return {{}, value};
  }
  const Flag hostAndPort = SplitFlag(value);
  return {hostAndPort.name, hostAndPort.value};
}

// What an entry's flags say: the first INA host, the first flag that names
// a host of the first service in order to have one, and of each service its
// first flag that gives a port.
struct InternetFlags {
  std::string_view host;  // of INA
  std::size_t firstService = kNoService;
  std::size_t namedService = kNoService;
  InternetAddress named;
  std::array<std::string_view, kNoService> firstPort{};
};

// Every flag that can name a service begins with this letter, so the others
// are passed over on their first byte.
constexpr char kServiceInitial = 'I';
static_assert(kHostFlag.front() == kServiceInitial);
static_assert(std::ranges::all_of(kServiceFlags, [](std::string_view name) {
  return name.front() == kServiceInitial;
}));

void TakeFlag(const Flag& flag, InternetFlags& found) {
  if (flag.name == kHostFlag) {
    if (found.host.empty()) {
      found.host = flag.value;
    }
  } else if (const std::size_t rank = ServiceRank(flag.name); rank < kNoService) {
    found.firstService = std::min(found.firstService, rank);
    const InternetAddress value = SplitServiceValue(flag.value);
    if (!value.host.empty() && rank < found.namedService) {
      found.namedService = rank;
      found.named = value;
    }
    if (found.firstPort[rank].empty()) {
      found.firstPort[rank] = value.port;
    }
  }
}

// The bits of `mask` above bit `at` and below bit `end` (at < end <= 64).
std::uint64_t BitsBetween(std::uint64_t mask, std::size_t at, std::size_t end) {
  const std::uint64_t above = at + 1 < kScanSpan ? ~std::uint64_t{0} << (at + 1) : 0;
  const std::uint64_t below = end < kScanSpan ? (std::uint64_t{1} << end) - 1 : ~std::uint64_t{0};
  return mask & above & below;
}

// The flag that begins at bit `at` of the window of `marks` at `base`,
// split at its first colon: from the window's bits when the flag ends in
// it, else searched for.
Flag FlagAt(std::string_view flags, std::size_t base, std::size_t at, const ScanMarks& marks) {
  const std::uint64_t commas = BitsBetween(marks.commas, at, kScanSpan);
  const std::size_t end =
      commas != 0 ? static_cast<std::size_t>(std::countr_zero(commas)) : flags.size() - base;
  if (end > kScanSpan) {
    const std::size_t start = base + at;
    return SplitFlag(flags.substr(start, flags.find(',', start) - start));
  }
  for (std::uint64_t marked = BitsBetween(marks.chosen, at, end); marked != 0;
       marked &= marked - 1) {
    const std::size_t mark = base + static_cast<std::size_t>(std::countr_zero(marked));
    if (flags[mark] == kValueMark) {
      return {flags.substr(base + at, mark - base - at),
              flags.substr(mark + 1, base + end - mark - 1)};
    }
  }
  return {flags.substr(base + at, end - at), {}};
}

// Reads a flag only where an I begins it: the commas, the letters I and the
// colons are marked by a scan of 64 bytes at a time, so that neither the
// flags nor their colons are searched for.
InternetFlags ReadInternetFlags(std::string_view flags, ScanUnit unit) {
  InternetFlags found;
  bool afterComma = true;  // the first flag has no comma before it
  for (std::size_t base = 0; base < flags.size(); base += kScanSpan) {
    const ScanMarks marks =
        ScanBytes(flags.data() + base, flags.size() - base, unit, {kServiceInitial, kValueMark});
    for (std::uint64_t starts = marks.chosen & (marks.commas << 1 | std::uint64_t{afterComma});
         starts != 0; starts &= starts - 1) {
      const std::size_t at = static_cast<std::size_t>(std::countr_zero(starts));
      if (flags[base + at] == kServiceInitial) {
        TakeFlag(FlagAt(flags, base, at, marks), found);
      }
    }
    afterComma = (marks.commas >> (kScanSpan - 1)) != 0;
  }
  return found;
}

// Letters, digits, hyphens and dots, with at least one dot.
bool IsHostName(std::string_view text) {
  const auto hostCharacter = [](char c) {
    return util::IsDecimalDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '-' || c == '.';
  };
  return text.find('.') != std::string_view::npos && std::ranges::all_of(text, hostCharacter);
}

}  // namespace

InternetAddress FindInternetAddress(std::string_view flags, std::string_view systemName,
                                    ScanUnit unit) {
  const InternetFlags found = ReadInternetFlags(flags, unit);
  if (found.firstService == kNoService) {
    return {found.host, {}};
  }
  // The host of the first service that names one, and its port, else the
  // port of the first of that service's flags to give one.
  if (found.namedService < kNoService) {
    const InternetAddress& named = found.named;
    return {named.host, named.port.empty() ? found.firstPort[found.namedService] : named.port};
  }
  // No service names a host: the first service's port on the INA host, else
  // on the system name when that is a host name.
  std::string_view host = found.host;
  if (host.empty() && IsHostName(systemName)) {
    host = systemName;
  }
  // A port is no address without a host to go with it.
  return host.empty() ? InternetAddress{}
                      : InternetAddress{host, found.firstPort[found.firstService]};
}

// No width is wider than the room, so a host cut where it stands is what
// the room would have held of it.
std::string_view InternetText::ComposeWithPort(const InternetAddress& address, int width,
                                               FailureLocation location) {
  Append(address.host);
  Append(std::string_view(&kValueMark, 1));
  Append(address.port);
  return util::CutText({bytes_.data(), size_}, width, location);
}

void InternetText::Append(std::string_view piece) {
  const std::size_t taken = std::min(piece.size(), kRoom - size_);
  std::copy_n(piece.begin(), taken, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += taken;
}

}  // namespace rosta::convert
