// Catching the Failure of a step, for the tests that check which failure a
// step raises and where.
#pragma once

#include <functional>
#include <optional>

#include "platform/failure.h"

namespace rosta::testing {

// The Failure a step raised, or nothing when it raised none.
inline std::optional<Failure> FailureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace rosta::testing
