// The speed column and the service flags of an entry, read from what is left
// of its line after the telephone: the speed field and the flags.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/fields.h"
#include "convert/line_scan.h"

namespace rosta::convert {

struct ModemSpeed {
  // Empty, or one of 1200 2400 4800 9600 14.4 16.8 19.2 21.6 28.8 33.6.
  std::string_view speed;
  bool fax = false;
  bool qwk = false;
  bool plk = false;
};

// The service flags of an entry without its speed, a bit each, so that they
// travel in one register.
struct ServiceFlags {
  static constexpr std::uint8_t kFax = 1;
  static constexpr std::uint8_t kQwk = 2;
  static constexpr std::uint8_t kPlk = 4;
  std::uint8_t bits = 0;
};

// Reads every comma-separated field of the remainder in line order, each
// compared whole and exactly. 1200, 2400 and 4800 set the speed outright; the
// modem flags only ever raise it. Every field is read however many there are,
// so a flag listed late in a long line still counts.
ModemSpeed DeriveSpeed(std::string_view remainder);

// The bytes that end a service flag's field, for the scan that finds them.
ChosenBytes ServiceFlagEnds();

// The service flags alone, for a line that shows no speed: the rest of a scan
// made with ServiceFlagEnds() gives the same flags as DeriveSpeed gives for
// it. The scan is read to its end.
ServiceFlags ReadServiceFlags(FieldScan& remainder);

}  // namespace rosta::convert
