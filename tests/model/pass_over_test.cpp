#include "model/pass_over.h"

#include <gtest/gtest.h>

namespace rosta::model {
namespace {

// Runs a step that raises the failure inside PassOver at a location; the
// failure that came out, if any, and whether the step got to its failure.
struct Outcome {
  bool stepRan = false;
  bool passedOver = false;
  Failure escaped{0, 0};
};

Outcome RaiseInside(FailureLocation location, Failure failure) {
  Outcome outcome;
  try {
    PassOver(location, [&] {
      outcome.stepRan = true;
      throw failure;
    });
    outcome.passedOver = true;
  } catch (const Failure& escaped) {
    outcome.escaped = escaped;
  }
  return outcome;
}

TEST(PassOver, AClosingStepOfTheReportThatFailsEndsThatStepOnly) {
  const Failure cases[] = {{75, 7740}, {53, 7700}, {53, 7710}, {53, 7715}, {61, 7730}, {7, 7730}};
  for (const Failure& failure : cases) {
    SCOPED_TRACE(::testing::Message() << failure.type << " at " << failure.location);
    const Outcome outcome = RaiseInside(failure.location, failure);
    EXPECT_TRUE(outcome.stepRan);
    EXPECT_TRUE(outcome.passedOver);
  }
}

TEST(PassOver, AnyOtherFailureGoesOnToTheTrap) {
  const struct {
    const char* what;
    FailureLocation passedOver;
    Failure failure;
  } cases[] = {
      {"another closing step's failure", 7710, {53, 7700}},
      {"a step the trap does not pass over", 1070, {53, 1070}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = RaiseInside(c.passedOver, c.failure);
    EXPECT_FALSE(outcome.passedOver);
    EXPECT_EQ(outcome.escaped.type, c.failure.type);
    EXPECT_EQ(outcome.escaped.location, c.failure.location);
  }
}

}  // namespace
}  // namespace rosta::model
