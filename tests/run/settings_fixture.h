// A run of one edition on a screen model and a fixed clock (March 15 1996,
// 14:03:59), for the tests of the settings, the screens and the refusals.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/run_context.h"
#include "platform/clock.h"
#include "platform/screen_model.h"
#include "run/run_end.h"
#include "support/texts.h"
#include "text/messages.h"

namespace rosta::run {

struct TestRun {
  explicit TestRun(const text::MessageCatalogue& messages) : run(screen, clock, messages) {}

  platform::ScreenModel screen;
  platform::FixedClock clock{"03-15-1996", "14:03:59", 0.0};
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
