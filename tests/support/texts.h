// Text helpers of the tests: expected texts written readably, parts counted,
// lists of rows or lines joined.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp850.h"

namespace rosta::testing {

// Expected texts are written readably and compared as the program's bytes.
inline std::string Cp850(std::string_view utf8) {
  return platform::Cp850FromUtf8(utf8);
}

// How often a part occurs in a text, overlapping occurrences each counted.
inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

inline std::vector<std::string> Joined(std::vector<std::string> head,
                                       const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace rosta::testing
