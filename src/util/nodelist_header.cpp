#include "util/nodelist_header.h"

#include <array>
#include <string_view>

#include "util/number.h"

namespace rosta::util {

namespace {

constexpr char kCommentMark = ';';
constexpr std::string_view kDayNumberLabel = "Day number ";
constexpr std::size_t kDayNumberDigits = 3;
constexpr std::size_t kDayDigits = 2;
constexpr std::size_t kYearDigits = 4;
constexpr std::string_view kAfterDay = ", ";
// The lists are dated in English, whatever their network's language.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The number of 1 to maxDigits digits at `pos`, which moves past them; nothing
// when no digit stands there or more follow.
std::optional<int> TakeNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
  const std::optional<DigitRun> run = LeadingDigits(text.substr(pos), maxDigits);
  if (!run) {
    return std::nullopt;
  }
  pos += run->length;
  return static_cast<int>(run->value);  // at most five digits
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  return pos;
}

// "May 2, 2014" at `pos`, just behind the month's name.
std::optional<ListDate> TakeDayAndYear(std::string_view line, std::size_t pos, int month) {
  const std::optional<int> day = TakeNumber(line, pos, kDayDigits);
  if (!day || *day < 1 || *day > 31 || line.substr(pos, kAfterDay.size()) != kAfterDay) {
    return std::nullopt;
  }
  pos += kAfterDay.size();
  const std::size_t yearAt = pos;
  const std::optional<int> year = TakeNumber(line, pos, kYearDigits);
  if (!year || pos - yearAt != kYearDigits) {
    return std::nullopt;
  }
  return ListDate{*year, month, *day};
}

// The first "Month D, YYYY" of the line.
std::optional<ListDate> FindDate(std::string_view line) {
  std::optional<ListDate> first;
  std::size_t firstAt = std::string_view::npos;
  for (std::size_t index = 0; index < kMonthNames.size(); ++index) {
    const std::string_view name = kMonthNames[index];
    for (std::size_t at = line.find(name); at < firstAt; at = line.find(name, at + 1)) {
      const std::size_t afterName = at + name.size();
      if (afterName < line.size() && line[afterName] == ' ') {
        if (const auto date = TakeDayAndYear(line, afterName + 1, static_cast<int>(index) + 1)) {
          first = date;
          firstAt = at;
        }
      }
    }
  }
  return first;
}

// The CRC: blanks, digits and blanks after the last colon, which stands
// behind the day number. A number of more digits than a CRC-16 has, or above
// 65535, is kept as it stands: no list has that CRC.
std::optional<StatedCrc> FindCrc(std::string_view line, std::size_t afterDayNumber) {
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos || colon < afterDayNumber) {
    return std::nullopt;
  }
  const std::size_t first = SkipBlanks(line, colon + 1);
  std::size_t pos = first;
  while (pos < line.size() && IsDecimalDigit(line[pos])) {
    ++pos;
  }
  if (pos == first || SkipBlanks(line, pos) != line.size()) {
    return std::nullopt;
  }
  std::string_view digits = line.substr(first, pos - first);
  while (digits.size() > 1 && digits.front() == '0') {
    digits.remove_prefix(1);
  }
  return StatedCrc{std::string(digits)};
}

}  // namespace

bool StatedCrc::Is(std::uint16_t crc) const {
  return digits == std::to_string(crc);
}

void PublishedCrc::AfterLineEnd(std::string_view lineEnd) {
  if (lineEnd == "\r\n") {
    ends_ = With(ends_, Ends::CrLf);
  } else if (lineEnd == "\n") {
    ends_ = With(ends_, Ends::Lf);
  } else if (lineEnd == "\r") {
    ends_ = With(ends_, Ends::Cr);
  }
}

void PublishedCrc::Add(std::string_view bytes) {
  asRead_.Add(bytes);
  if (ends_ == Ends::CrLf || ends_ == Ends::Mixed) {
    return;  // the CRC as read is the list's
  }
  std::size_t at = 0;
  while (at < bytes.size() && ends_ != Ends::CrLf && ends_ != Ends::Mixed) {
    if (afterCr_) {
      afterCr_ = false;
      const bool crLf = bytes[at] == '\n';
      ends_ = With(ends_, crLf ? Ends::CrLf : Ends::Cr);
      AddWithCrLf("\n");
      at += crLf ? 1 : 0;
      continue;
    }
    const std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      AddWithCrLf(bytes.substr(at));
      return;
    }
    AddWithCrLf(bytes.substr(at, end - at));
    if (bytes[end] == '\r') {
      AddWithCrLf("\r");
      afterCr_ = true;
    } else {
      ends_ = With(ends_, Ends::Lf);
      AddWithCrLf("\r\n");
    }
    at = end + 1;
  }
}

std::uint16_t PublishedCrc::Value() const {
  // A CR at the very end is a line end of its own.
  const Ends ends = afterCr_ ? With(ends_, Ends::Cr) : ends_;
  if (ends != Ends::Lf && ends != Ends::Cr) {
    return asRead_.Value();
  }
  Crc16 withCrLf = withCrLf_;
  if (afterCr_) {
    withCrLf.Add("\n");
  }
  return withCrLf.Value();
}

PublishedCrc::Ends PublishedCrc::With(Ends ends, Ends seen) {
  return ends == Ends::None || ends == seen ? seen : Ends::Mixed;
}

void PublishedCrc::AddWithCrLf(std::string_view bytes) {
  withCrLf_.Add(bytes);
}

NodelistHeader ReadNodelistHeader(std::string_view firstLine) {
  NodelistHeader header;
  if (!firstLine.starts_with(kCommentMark)) {
    return header;
  }
  header.date = FindDate(firstLine);
  const std::size_t label = firstLine.find(kDayNumberLabel);
  if (label == std::string_view::npos) {
    return header;
  }
  std::size_t pos = label + kDayNumberLabel.size();
  header.dayNumber = TakeNumber(firstLine, pos, kDayNumberDigits);
  if (header.dayNumber) {
    header.crc = FindCrc(firstLine, pos);
  }
  return header;
}

}  // namespace rosta::util
