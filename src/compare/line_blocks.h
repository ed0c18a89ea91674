// Moving line blocks between the work files and the two line tables. A
// block goes with its count of lines, so no line of a file, even an empty
// one, can cut a block short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The texts of a block's lines side by side in chunks kept from block to
// block: a line taken costs a copy into them and no allocation of its own.
// A chunk is small enough to come from memory already in the heap, and a
// text never crosses two; one longer than a chunk has a chunk of its own.
class BlockTexts {
 public:
  // Twelve bytes: a chunk and a line are far below 4 GiB.
  struct Place {
    std::uint32_t chunk = 0;
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
  };

  void Clear() {
    chunk_ = 0;
    used_ = 0;
  }
  // Room for the next text, of `length` bytes, where its bytes are to be put
  // (never null, even for an empty text).
  Place Add(std::size_t length) {
    if (chunk_ == chunks_.size() || length > chunks_[chunk_].size - used_) {
      NextChunk(length);
    }
    const Place place{.chunk = static_cast<std::uint32_t>(chunk_),
                      .begin = static_cast<std::uint32_t>(used_),
                      .length = static_cast<std::uint32_t>(length)};
    used_ += length;
    return place;
  }
  // Gives back the room of the text added last.
  void DropLast(Place place) {
    chunk_ = place.chunk;
    used_ = place.begin;
  }
  char* Bytes(Place place) { return chunks_[place.chunk].bytes.get() + place.begin; }
  std::string_view Text(Place place) const {
    return {chunks_[place.chunk].bytes.get() + place.begin, place.length};
  }

 private:
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
  };

  void NextChunk(std::size_t length);

  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;  // the chunk being filled
  std::size_t used_ = 0;   // its bytes taken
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
