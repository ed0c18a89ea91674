// What a distributed nodelist says of itself in its first line, and the
// CRC-16 that line states for the rest of the list:
//
//   ;A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374
//
// The CRC is taken over every byte after the end of the first line, up to
// the end of the file or its first 1A byte: polynomial 1021 hex, start value
// 0, no final XOR, the most significant bit first. Other networks' lists
// carry the same line under their own name. The CRC is taken as a list is
// read, or made, for whatever else the run reads it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "util/crc16.h"

namespace rosta::util {

// The CRC of a list as it was published, whose lines end in CR LF: a list
// whose lines reached us ending in LF alone (or in CR alone) has lost its
// CRs on the way, and its CRC is taken as if each line ended in CR LF. A
// list of mixed line ends is taken as it is. Only the bytes up to the first
// line end are looked at in a list of CR LF lines.
class PublishedCrc {
 public:
  // The line end of the first line, which its CRC leaves out.
  void AfterLineEnd(std::string_view lineEnd);
  void Add(std::string_view bytes);
  std::uint16_t Value() const;

 private:
  enum class Ends : std::uint8_t { None, CrLf, Lf, Cr, Mixed };
  static Ends With(Ends ends, Ends seen);
  void AddWithCrLf(std::string_view bytes);

  Crc16 asRead_;
  Crc16 withCrLf_;  // while the ends are LF or CR alone
  Ends ends_ = Ends::None;
  bool afterCr_ = false;  // the bytes so far end in a CR
};

// The CRC of the bytes a reader takes from its source after what it has
// read, taken as it reads them, of the list as published.
class CrcOfRead final : public platform::ByteWatcher {
 public:
  void StartAfter(platform::TextReader& reader) {
    crc_.AfterLineEnd(reader.LineEndBehind());
    reader.WatchFromHere(*this);
  }
  void See(std::string_view bytes) override { crc_.Add(bytes); }
  std::uint16_t Value() const { return crc_.Value(); }

 private:
  PublishedCrc crc_;
};

// A publication date; earlier dates order first.
struct ListDate {
  int year;
  int month;  // 1 to 12
  int day;
  auto operator<=>(const ListDate&) const = default;
};

// The CRC a first line states, as it states it: its digits without the zeros
// before them, however many. One above 65535 is a CRC no list has.
struct StatedCrc {
  std::string digits;
  bool Is(std::uint16_t crc) const;
  bool operator==(const StatedCrc&) const = default;
};

struct NodelistHeader {
  std::optional<ListDate> date;  // "Friday, May 2, 2014"
  std::optional<int> dayNumber;  // "Day number 122"
  // The number after the colon behind the day number.
  std::optional<StatedCrc> crc;
};

// What a first line says of its list. A line that is no comment says
// nothing, and a part the line does not hold in its form is missing: only a
// number behind the day number and a colon is a CRC.
NodelistHeader ReadNodelistHeader(std::string_view firstLine);

}  // namespace rosta::util
