// The conversion of a nodelist line as it was first written: the line taken
// apart field by field with a search for each comma, every text built anew,
// the modem speed derived for every entry. Slow and plain, it is what the
// conversion of the program is held to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/net_position.h"
#include "model/run_options.h"
#include "platform/failure.h"

namespace rosta::convert::reference {

// What one line gave: whether it was recognised, the listing line it wrote,
// or the failure it raised instead.
struct LineOutcome {
  bool recognised = false;
  std::optional<std::string> listed;
  std::optional<Failure> failure;
};

// Moves `position` as the lines go, as the program's conversion does.
LineOutcome ConvertLine(std::string_view line, const model::RunOptions& options,
                        model::NetPosition& position);

}  // namespace rosta::convert::reference
