// The CRC a list's first line states, held against the one its bytes have: a
// list whose bytes do not have it is damaged (cut short in transfer, changed
// on the way), and its report would be wrong. The CRC is taken by the read
// that converts the list, applies a difference file to it or writes the list
// one makes; this says what those CRCs mean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/run_options.h"
#include "model/run_state.h"
#include "platform/files.h"
#include "util/nodelist_header.h"

namespace rosta::series {

// A list whose bytes do not have the CRC its first line states.
struct DamagedList {
  std::string name;
  util::StatedCrc stated;  // as the first line has it, even one no list can have
  std::uint16_t found;
};

// The CRCs of a list after its first line; nothing when that line states
// none.
std::optional<model::ListCrcs> CrcsOf(std::string_view firstLine, std::uint16_t found);

// The list named `name` when its CRCs disagree; NOCRC in the configuration
// file leaves the check out.
std::optional<DamagedList> DamageOf(const model::RunOptions& options, const std::string& name,
                                    const std::optional<model::ListCrcs>& crcs);

// Whether a list's first line states no CRC or the CRC of the rest of it,
// the list read for it alone: a copy the run has written, checked once on
// its disk.
bool ListCrcHolds(const platform::TextSource& source);

}  // namespace rosta::series
