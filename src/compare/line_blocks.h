// Moving line blocks between the work files and the two line tables. A
// block goes with its count of lines, so no line of a file, even an empty
// one, can cut a block short.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "model/run_state.h"
#include "platform/files.h"

namespace rosta::compare {

using model::kCandidateFile;
using model::kChangedWorkFile;
using model::kFirstRecordFile;
using model::kFirstScratchFile;
using model::kFirstWorkFile;
using model::kJoinFile;
using model::kJoinRunsFile;
using model::kSecondRecordFile;
using model::kSecondScratchFile;
using model::kSecondWorkFile;

// The texts of a block's lines side by side in one buffer, kept from block
// to block: a line taken costs a copy into it and no allocation of its own.
// A text is found by its place and length, which stay while the buffer grows.
class BlockTexts {
 public:
  struct Place {
    std::size_t begin = 0;
    std::size_t length = 0;
  };

  void Clear() { used_ = 0; }
  // Room for the next text, of `length` bytes, where its bytes are to be put
  // (never null, even for an empty text).
  Place Add(std::size_t length) {
    if (bytes_ == nullptr || length > capacity_ - used_) {
      Grow(used_ + length);
    }
    const Place place{.begin = used_, .length = length};
    used_ += length;
    return place;
  }
  // Gives back the room of the text added last.
  void DropLast(Place place) { used_ = place.begin; }
  char* Bytes(Place place) { return bytes_.get() + place.begin; }
  std::string_view Text(Place place) const { return {bytes_.get() + place.begin, place.length}; }

 private:
  void Grow(std::size_t needed);

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

// Reads up to `capacity` lines into entries 1 onwards of a table and returns
// how many it read; fewer than `capacity` means the file has ended.
int FillBlock(platform::TextReader& input, model::BlockTable& table, int capacity,
              FailureLocation location);

// Empties every entry, keeping the storage of each for the next block.
void ClearBlock(model::BlockTable& table);
// The same for entries 1 to `used`, when no other entry holds a text.
void ClearBlock(model::BlockTable& table, int used);

}  // namespace rosta::compare
