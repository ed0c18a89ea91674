/*
 * Checks how elapsed seconds become the seconds part of the processing time, and how a start time
 * and a clock reading become the whole row.
 */
#include "run/processing_time.h"

#include <gtest/gtest.h>

#include <utility>

#include "settings_fixture.h"

namespace rosta::run {
namespace {

TEST(ProcessingTimeText, TruncatesToHundredthsAndPadsFourCharacters) {
  // A zero goes in front of the four-character texts here: 61.239 leaves 1.239, cut to 1.23 and
  // shown as 01.23, but 12.5 becomes 012.5 as well.
  const std::pair<float, const char*> cases[] = {
      {185.25f, "05.25"}, {42.0f, "42"},      {72.5f, "012.5"}, {0.5f, ".5"},
      {119.75f, "59.75"}, {61.239f, "01.23"}, {600.0f, "0"},
  };
  for (const auto& [elapsed, expected] : cases) {
    EXPECT_EQ(ProcessingTimeText(elapsed), expected) << elapsed;
  }
}

TEST(ShowProcessingTime, WritesMinutesAndSecondsAcrossMidnightToo) {
  struct Case {
    double start, now;
    const char* row;
  };
  const Case cases[] = {
      {1000.0, 1185.25, "Processing time:  3:05.25"},
      {50000.0, 50042.0, "Processing time:  0:42"},
      {7.0, 79.5, "Processing time:  1:012.5"},
      {30.0, 30.5, "Processing time:  0:.5"},
      {100.0, 219.75, "Processing time:  1:59.75"},
      // The clock restarts at midnight: 20 s before it to 70 s after it.
      {86380.0, 70.0, "Processing time:  1:30"},
  };
  for (const Case& c : cases) {
    TestRun test(text::EnglishCatalogue());
    test.run.state.startSeconds = static_cast<float>(c.start);
    test.clock.SetSeconds(c.now);
    ShowProcessingTime(test.run);
    // The second row is the empty one left open after the line was ended.
    ASSERT_EQ(test.screen.Rows().size(), 2u);
    EXPECT_EQ(test.screen.Rows().front(), c.row);
  }
}

}  // namespace
}  // namespace rosta::run
