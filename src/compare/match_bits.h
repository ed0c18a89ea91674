// One bit for every line of a listing: set once the line has found its
// partner. What the comparison keeps of a listing while it runs, instead of
// writing the lines left anew.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace rosta::compare {

class MatchBits {
 public:
  // Room for the bits of `lines` lines, taken at once: grown as lines are
  // marked, the words would be copied at every doubling and the heap keep
  // the copies left behind (128 KiB for the 80 KB of a 640 000-line listing).
  void Reserve(std::int64_t lines) { words_.reserve(WordOf(lines) + 1); }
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

  // How many lines of [from, to) are not matched. A span of one line, the
  // commonest between the candidates of a block, is told by its bit alone.
  std::int64_t CountUnmatched(std::int64_t from, std::int64_t to) const {
    if (to - from == 1) {
      return Matched(from) ? 0 : 1;
    }
    std::int64_t count = 0;
    while (from < to) {
      const std::size_t word = WordOf(from);
      const int bit = static_cast<int>(from & 63);
      const std::int64_t span = std::min<std::int64_t>(64 - bit, to - from);
      const std::uint64_t inSpan = (span == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << span) - 1)
                                   << bit;
      count += std::popcount(~WordAt(word) & inSpan);
      from += span;
    }
    return count;
  }

  // The line after the `count`-th unmatched line at or after `from`
  // (`from` itself when `count` is 0).
  std::int64_t AfterUnmatched(std::int64_t from, std::int64_t count) const {
    while (count > 0) {
      const std::size_t word = WordOf(from);
      if (word >= words_.size()) {
        return from + count;
      }
      const std::uint64_t unmatched = ~words_[word] & (~std::uint64_t{0} << (from & 63));
      const std::int64_t inWord = std::popcount(unmatched);
      if (inWord < count) {
        count -= inWord;
        from = static_cast<std::int64_t>(word + 1) * 64;
        continue;
      }
      std::uint64_t left = unmatched;
      for (std::int64_t skipped = 1; skipped < count; ++skipped) {
        left &= left - 1;  // drops the lowest unmatched line
      }
      return static_cast<std::int64_t>(word) * 64 + std::countr_zero(left) + 1;
    }
    return from;
  }

 private:
  static std::size_t WordOf(std::int64_t line) { return static_cast<std::size_t>(line >> 6); }
  std::uint64_t WordAt(std::size_t word) const { return word < words_.size() ? words_[word] : 0; }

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
