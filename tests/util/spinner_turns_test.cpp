/*
 * Checks that AdvanceSpinner with a number of turns leaves the same screen and phase as that many
 * single calls, from five starting phases.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/screen_model.h"
#include "util/spinner.h"

namespace rosta::util {
namespace {

TEST(AdvanceSpinner, ManyTurnsAtOnceStopWhereTurnsOneByOneStop) {
  for (int start = 0; start <= 4; ++start) {
    // Zero turns must draw nothing. The cycle has four marks, so 1001 turns end one mark on and
    // 3000 end where they began.
    for (const std::int64_t turns : {0, 1, 2, 3, 4, 5, 6, 7, 8, 1001, 3000}) {
      platform::ScreenModel oneByOne;
      platform::ScreenModel atOnce;
      SpinnerPhase onePhase{.value = static_cast<std::int16_t>(start)};
      SpinnerPhase oncePhase = onePhase;
      oneByOne.Write("Comparing...");
      atOnce.Write("Comparing...");
      for (std::int64_t turn = 0; turn < turns; ++turn) {
        AdvanceSpinner(oneByOne, onePhase);
      }
      AdvanceSpinner(atOnce, oncePhase, turns);
      EXPECT_EQ(atOnce.Rows(), oneByOne.Rows()) << start << ", " << turns << " turns";
      EXPECT_EQ(oncePhase.value, onePhase.value) << start << ", " << turns << " turns";
    }
  }
}

}  // namespace
}  // namespace rosta::util
