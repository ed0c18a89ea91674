// The internet address of a node, read from the flags of its entry (INA for
// the host of every service, IBN, ITN, IFC, IVM and IP for the services):
// the host to reach it at, and the port when the flag gives one. The parts
// stay views into the entry's line, and the column's text is composed in
// room of its own, so that no line allocates.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "convert/line_scan.h"
#include "platform/failure.h"
#include "util/text_ops.h"

namespace rosta::convert {

struct InternetAddress {
  std::string_view host;  // empty when the entry gives no internet address
  std::string_view port;  // empty for the service's default port
};

// `flags` is what follows the telephone (the speed field, then the flags),
// `systemName` the name field as the nodelist has it. The services are taken
// in the order binkp (IBN), telnet (ITN), IFC, IVM, IP: the host is the one
// the first flag in that order to name a host names, its port that flag's,
// else the first port a flag of the same service gives (IBN:24555 beside
// IBN:bbs.example.org). When no service flag names a host, the host is the
// INA host, else the system name when that is a host name, with the first
// port of the first service the entry has. INA alone gives its host; an
// entry with neither an internet flag nor a host gives no address.
// The flags are read with the scan of `unit`; every unit gives the same.
InternetAddress FindInternetAddress(std::string_view flags, std::string_view systemName,
                                    ScanUnit unit = FastestScanUnit());

// The column's text: the host, then ":" and the port when there is one,
// cut to the column's width. A host alone is the column's text where it
// stands; only a host and its port are composed in room of their own.
class InternetText {
 public:
  // More than the widest column the width setting allows.
  static constexpr std::size_t kRoom = 64;

  InternetText() = default;
  // A negative width is impossible and fails with type 5 at `location`.
  // Inline, as a column of internet addresses is made for every entry and
  // most show a host alone: those cost no call.
  InternetText(const InternetAddress& address, int width, FailureLocation location)
      : text_(address.port.empty() ? util::CutText(address.host, width, location)
                                   : ComposeWithPort(address, width, location)) {}
  // The text views the address's host or the room, so it is not copied.
  InternetText(const InternetText&) = delete;
  InternetText& operator=(const InternetText&) = delete;

  std::string_view View() const { return text_; }

 private:
  // The host, ":" and the port, composed in the room and cut.
  std::string_view ComposeWithPort(const InternetAddress& address, int width,
                                   FailureLocation location);
  void Append(std::string_view piece);

  // Only its first size_ bytes are ever read, so it is not cleared first: a
  // column of internet addresses is made for every entry.
  std::array<char, kRoom> bytes_;
  std::size_t size_ = 0;
  std::string_view text_;
};

}  // namespace rosta::convert
