// A run of one edition on a screen model and a fixed clock (March 15 1996,
// 14:03:59), for the tests of the settings, the screens and the refusals.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/run_context.h"
#include "platform/screen_model.h"
#include "run/run_end.h"
#include "support/fixed_clock.h"
#include "support/texts.h"
#include "text/messages.h"

namespace rosta::run {

struct TestRun {
  explicit TestRun(const text::MessageCatalogue& messages) : run(screen, clock, messages) {}

  platform::ScreenModel screen;
  testing::FixedClock clock{{1996, 3, 15, 14, 3, 59}};
  model::RunContext run;
};

using testing::Cp850;

// How a step that must end the run ended it.
template <class Step>
RunEnd ExpectRunEnd(Step&& step) {
  try {
    step();
  } catch (const RunEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the run did not end";
  return RunEnd{-1};
}

}  // namespace rosta::run
