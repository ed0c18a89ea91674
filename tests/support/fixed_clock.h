// A clock that shows what a test set it to: a moment for the date and time
// of day, and apart from it the seconds since midnight that time a run.
#pragma once

#include "platform/clock.h"

namespace rosta::testing {

class FixedClock final : public platform::Clock {
 public:
  explicit FixedClock(platform::LocalTime now, double seconds = 0.0)
      : now_(now), seconds_(seconds) {}

  platform::LocalTime Now() const override { return now_; }
  double SecondsSinceMidnight() const override { return seconds_; }

  void SetNow(platform::LocalTime now) { now_ = now; }
  void SetSeconds(double seconds) { seconds_ = seconds; }

 private:
  platform::LocalTime now_;
  double seconds_;
};

}  // namespace rosta::testing
