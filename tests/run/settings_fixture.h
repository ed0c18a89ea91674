// A run of one edition on a screen model and a fixed clock (March 15 1996,
// 14:03:59), for the tests of the settings, the screens and the refusals.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/run_context.h"
#include "platform/command_tail.h"
#include "run/run_end.h"
#include "support/fixed_clock.h"
#include "support/screen_model.h"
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

// The arguments of a test's command line: the text cut at every blank, each
// piece one argument, so that two blanks in a row give an empty argument as
// '' does in a shell; no text, no argument.
inline platform::CommandWords Arguments(std::string_view typed) {
  platform::CommandWords arguments;
  if (typed.empty()) {
    return arguments;
  }
  for (std::size_t blank = typed.find(' '); blank != std::string_view::npos;
       blank = typed.find(' ')) {
    arguments.push_back({std::string(typed.substr(0, blank))});
    typed.remove_prefix(blank + 1);
  }
  arguments.push_back({std::string(typed)});
  return arguments;
}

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
