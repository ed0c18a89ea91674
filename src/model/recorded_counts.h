// What the records of a listing hold, as its conversion wrote them.
#pragma once

#include <cstdint>

namespace rosta::model {

// The listing's lines, and how many of them are the comparison's marker of
// a matched line (model/line_records.h).
struct RecordedCounts {
  std::int64_t lines = 0;
  std::int64_t markerLines = 0;

  bool operator==(const RecordedCounts&) const = default;
};

}  // namespace rosta::model
