// The closing steps of the report that the error trap passes over: when one
// fails, the run goes on with the next step, silently. This is the one place
// that decides it: such a failure is caught where it happens and never
// reaches the trap.
#pragma once

#include <algorithm>
#include <array>

#include "platform/failure.h"
#include "util/failure_locations.h"

namespace rosta::model {

inline constexpr std::array<FailureLocation, 5> kPassedOverSteps = {
    loc::kCloseSecondAfterReport, loc::kDeleteSecondAfterReport, loc::kDeleteFirstAfterReport,
    loc::kDeleteChangedAfterReport, loc::kCloseReport};

constexpr bool IsPassedOver(FailureLocation location) {
  return std::find(kPassedOverSteps.begin(), kPassedOverSteps.end(), location) !=
         kPassedOverSteps.end();
}

// Runs a step at a location the trap passes over; its failure ends the step
// only. Any other failure goes on to the trap.
template <class Step>
void PassOver(FailureLocation location, Step&& step) {
  try {
    step();
  } catch (const Failure& failure) {
    if (failure.location != location || !IsPassedOver(location)) {
      throw;
    }
  }
}

}  // namespace rosta::model
