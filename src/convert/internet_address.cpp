#include "convert/internet_address.h"

#include <algorithm>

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
  if (util::IsDigitsOnly(value)) {
    return {{}, value};
  }
  const Flag hostAndPort = SplitFlag(value);
  return {hostAndPort.name, hostAndPort.value};
}

// What an entry's flags say: the first INA host, and of each service its
// first flag that names a host and its first flag that gives a port.
struct InternetFlags {
  std::string_view host;  // of INA
  std::size_t firstService = kNoService;
  std::array<InternetAddress, kNoService> firstWithHost{};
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
    if (found.firstWithHost[rank].host.empty()) {
      found.firstWithHost[rank] = value;
    }
    if (found.firstPort[rank].empty()) {
      found.firstPort[rank] = value.port;
    }
  }
}

// Goes from one letter I to the next rather than from flag to flag, and
// reads a flag only where an I begins it.
InternetFlags ReadInternetFlags(std::string_view flags) {
  InternetFlags found;
  for (std::size_t at = flags.find(kServiceInitial); at != std::string_view::npos;
       at = flags.find(kServiceInitial, at + 1)) {
    if (at == 0 || flags[at - 1] == ',') {
      const std::string_view flag = flags.substr(at, flags.find(',', at) - at);
      TakeFlag(SplitFlag(flag), found);
      at += flag.size();
    }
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

InternetAddress FindInternetAddress(std::string_view flags, std::string_view systemName) {
  const InternetFlags found = ReadInternetFlags(flags);
  if (found.firstService == kNoService) {
    return {found.host, {}};
  }
  // The host of the first service that names one, and its port, else the
  // port of the first of that service's flags to give one.
  for (std::size_t rank = found.firstService; rank < kNoService; ++rank) {
    if (const InternetAddress& named = found.firstWithHost[rank]; !named.host.empty()) {
      return {named.host, named.port.empty() ? found.firstPort[rank] : named.port};
    }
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

InternetText::InternetText(const InternetAddress& address, int width, FailureLocation location) {
  Append(address.host);
  if (!address.port.empty()) {
    Append(std::string_view(&kValueMark, 1));
    Append(address.port);
  }
  size_ = util::CutText(View(), width, location).size();
}

void InternetText::Append(std::string_view piece) {
  const std::size_t taken = std::min(piece.size(), kRoom - size_);
  std::copy_n(piece.begin(), taken, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += taken;
}

}  // namespace rosta::convert
