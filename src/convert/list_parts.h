// A list converted in parts. The thread that reads the list from its start
// converts the first part, up to the first cut, as it converts a whole list,
// and takes the list's CRC over all of it; each later part is converted on a
// thread of its own, from its cut to the next, into files of its own, from
// the zone the lines before it leave. Once the first part has ended without
// a failure, the later ones are joined to it in their order, so that the
// list's files, lines, failure and position are those of a conversion of
// the whole list on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/listing_output.h"
#include "model/net_position.h"
#include "model/recorded_counts.h"
#include "model/run_options.h"
#include "platform/processors.h"

namespace rosta::convert {

// The most parts a list is cut in.
inline constexpr int kMostParts = 4;
// What the reader and the writers of each part of a split list buffer, the
// first part's as the later ones': many are open at once, each for a part of
// a list, so that the run's memory stays near that of two lists converted
// whole.
inline constexpr std::size_t kPartBlockBytes = std::size_t{32} * 1024;

class LaterPart;

class LaterParts {
 public:
  // Starts a thread for each part after the first of nodelist `fileNumber`,
  // read from `file` and cut at `cuts` (line starts, in their order), each
  // placed apart from the calling thread by `processors`; none when there
  // is no cut.
  LaterParts(const model::RunOptions& options, int fileNumber, const std::string& file,
             const std::vector<std::uint64_t>& cuts, const platform::ProcessorsApart* processors);
  // Stops the parts still converted and deletes their files.
  ~LaterParts();
  LaterParts(const LaterParts&) = delete;
  LaterParts& operator=(const LaterParts&) = delete;

  // Where the first part ends: the first cut, or nowhere.
  std::uint64_t FirstEnd() const;

  // Once the first part has been converted, with the lines `read`, its
  // reader stood at `reachedOffset` and the position it left: waits for the
  // later parts that belong to the list (none after a part that ended short
  // of its cut, at an end-of-file mark), in their order, converting again on
  // this thread a part that started from another zone than the one the part
  // before left. `read` and `position` become those of the whole list;
  // `reached` is told how many lines are read as the parts go on, for the
  // progress row. Raises the failure of the first part that failed, `read`
  // standing at its line.
  void Follow(std::uint64_t reachedOffset, LinesRead& read, model::NetPosition& position,
              const std::function<void(std::int32_t)>& reached);
  // Then, once the first part's files are closed: appends to them those of
  // the parts followed, each record's offset moved by the listing's bytes
  // before its part, and adds their counts to `recorded`.
  void AppendTo(const ListingFiles& files, model::RecordedCounts& recorded);

 private:
  std::vector<std::unique_ptr<LaterPart>> parts_;
  std::size_t followed_ = 0;  // the parts that belong to the list
};

}  // namespace rosta::convert
