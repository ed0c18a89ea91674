// One bit for every line of a listing: set once the line has found its
// partner. What the comparison keeps of a listing while it runs, instead of
// writing the lines left anew.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace rosta::compare {

class MatchBits {
 public:
  // Lines beyond those given are not matched and may be marked later.
  bool Matched(std::int64_t line) const {
    const std::size_t word = WordOf(line);
    return word < words_.size() && (words_[word] >> (line & 63) & 1) != 0;
  }

  void Mark(std::int64_t line) {
    const std::size_t word = WordOf(line);
    if (word >= words_.size()) {
      words_.resize(word + 1, 0);
    }
    words_[word] |= std::uint64_t{1} << (line & 63);
  }

  // The first line at or after `line` not matched, and the first matched
  // one (kNone when there is none); a long run is passed a word at a time.
  std::int64_t NextUnmatched(std::int64_t line) const { return NextWith(line, ~std::uint64_t{0}); }
  std::int64_t NextMatched(std::int64_t line) const { return NextWith(line, 0); }

  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

 private:
  static std::size_t WordOf(std::int64_t line) { return static_cast<std::size_t>(line >> 6); }

  // The first line at or after `line` whose bit is set in its word xor'ed
  // with `flip`; lines beyond the words are unmatched.
  std::int64_t NextWith(std::int64_t line, std::uint64_t flip) const {
    std::size_t word = WordOf(line);
    if (word >= words_.size()) {
      return flip != 0 ? line : kNone;
    }
    std::uint64_t found = (words_[word] ^ flip) & (~std::uint64_t{0} << (line & 63));
    while (found == 0) {
      if (++word == words_.size()) {
        return flip != 0 ? static_cast<std::int64_t>(word * 64) : kNone;
      }
      found = words_[word] ^ flip;
    }
    return static_cast<std::int64_t>(word * 64) + std::countr_zero(found);
  }

  std::vector<std::uint64_t> words_;
};

}  // namespace rosta::compare
