// How a fuzz input reads: 8 setting bytes, one line of filter words (net
// filter, inclusion, exclusion, separated by blanks), then the nodelist. The
// fuzz target and the tests that replay the corpus read it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/columns.h"
#include "model/run_options.h"

namespace rosta::fuzz {

inline constexpr std::size_t kSettingBytes = 8;
// Characters of a column order that are no column's letter.
inline constexpr std::string_view kNoColumnCharacters = "X?";

// Small widths, negative ones included, so that cuts fail as well as pass.
inline std::int16_t Width(std::uint8_t byte) {
  return static_cast<std::int16_t>(static_cast<int>(byte % 40) - 4);
}

// Mostly column letters, now and then a character that is no column's.
inline char OrderCharacter(std::uint8_t byte) {
  using model::kColumns;
  const std::size_t choice = byte % (kColumns.size() + kNoColumnCharacters.size());
  return choice < kColumns.size() ? kColumns[choice].letter
                                  : kNoColumnCharacters[choice - kColumns.size()];
}

inline std::string ColumnOrder(std::uint8_t shape, std::uint8_t letters) {
  if (shape % 8 == 0) {
    return "";  // stands for the default order
  }
  std::string order(model::kColumnOrderMark);
  order += model::kColumns[letters % model::kColumns.size()].letter;
  for (int extra = shape % 8 - 1; extra > 0; --extra) {
    letters = static_cast<std::uint8_t>(letters * 31 + 7);
    order += OrderCharacter(letters);
  }
  return order;
}

inline model::RunOptions OptionsFrom(const std::uint8_t* bytes, std::string_view filterLine) {
  model::RunOptions options;
  options.skipAdmin = bytes[0] & 1;
  options.skipPoints = bytes[0] & 2;
  options.skipPrivate = bytes[0] & 4;
  options.skipDown = bytes[0] & 8;
  options.skipHold = bytes[0] & 16;
  options.netFilterOn = bytes[0] & 32;
  options.stripPhonePrefix = bytes[0] & 64;
  options.skipSpecialFlags = bytes[0] & 128;
  options.addressWidth = Width(bytes[1]);
  options.bbsNameWidth = Width(bytes[2]);
  options.locationWidth = Width(bytes[3]);
  options.operatorWidth = Width(bytes[4]);
  options.phoneWidth = Width(bytes[5]);
  options.columnOrder = ColumnOrder(bytes[6], bytes[7]);
  const std::size_t first = filterLine.find(' ');
  options.netFilter = filterLine.substr(0, first);
  if (first != std::string_view::npos) {
    const std::string_view others = filterLine.substr(first + 1);
    const std::size_t second = others.find(' ');
    options.includeList.emplace_back(others.substr(0, second));
    if (second != std::string_view::npos) {
      options.excludeList.emplace_back(others.substr(second + 1));
    }
  }
  return options;
}

struct FuzzInput {
  model::RunOptions options;
  std::string_view nodelist;  // a view into the input
};

// Nothing for an input too short to hold its settings.
inline std::optional<FuzzInput> ReadFuzzInput(const std::uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) {
    return std::nullopt;
  }
  const std::string_view input(reinterpret_cast<const char*>(data) + kSettingBytes,
                               size - kSettingBytes);
  const std::size_t filterEnd = std::min(input.find('\n'), input.size());
  return FuzzInput{OptionsFrom(data, input.substr(0, filterEnd)),
                   input.substr(std::min(filterEnd + 1, input.size()))};
}

}  // namespace rosta::fuzz
