/*
 * Takes the host's time once per call and breaks it into local fields, from which both clock
 * methods work out their results.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace rosta::platform {

namespace {

constexpr int kTmYearBase = 1900;

struct LocalNow {
  std::tm fields;
  long microseconds;
};

// Fields and microseconds come from one reading, so the fraction belongs to the second beside it.
LocalNow ReadLocalNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  LocalNow local{};
  localtime_r(&now.tv_sec, &local.fields);
  local.microseconds = now.tv_usec;
  return local;
}

}  // namespace

LocalTime SystemClock::Now() const {
  const std::tm fields = ReadLocalNow().fields;
  // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return {fields.tm_year + kTmYearBase,
          fields.tm_mon + 1,
          fields.tm_mday,
          fields.tm_hour,
          fields.tm_min,
          fields.tm_sec};
}

double SystemClock::SecondsSinceMidnight() const {
  const LocalNow now = ReadLocalNow();
  const int wholeSeconds = now.fields.tm_hour * 3600 + now.fields.tm_min * 60 + now.fields.tm_sec;
  // 01:02:03 with 500000 microseconds gives 3723.5.
  return wholeSeconds + static_cast<double>(now.microseconds) / 1e6;
}

}  // namespace rosta::platform
