#include "platform/clock.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

namespace rosta::platform {

namespace {

struct LocalNow {
  std::tm fields;
  long microseconds;
};

LocalNow ReadLocalNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  LocalNow local{};
  localtime_r(&now.tv_sec, &local.fields);
  local.microseconds = now.tv_usec;
  return local;
}

std::string TwoDigitsJoined(int first, int second, int third, char separator, int thirdWidth) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%0*d", first, separator, second, separator,
                thirdWidth, third);
  return text;
}

}  // namespace

std::string SystemClock::DateText() const {
  const std::tm fields = ReadLocalNow().fields;
  return TwoDigitsJoined(fields.tm_mon + 1, fields.tm_mday, fields.tm_year + 1900, '-', 4);
}

std::string SystemClock::TimeText() const {
  const std::tm fields = ReadLocalNow().fields;
  return TwoDigitsJoined(fields.tm_hour, fields.tm_min, fields.tm_sec, ':', 2);
}

double SystemClock::SecondsSinceMidnight() const {
  const LocalNow now = ReadLocalNow();
  const int wholeSeconds = now.fields.tm_hour * 3600 + now.fields.tm_min * 60 + now.fields.tm_sec;
  return wholeSeconds + static_cast<double>(now.microseconds) / 1e6;
}

}  // namespace rosta::platform
