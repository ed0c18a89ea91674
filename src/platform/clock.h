// The clock: the local date and time of day as numbers, and the seconds
// since midnight. The program reads the system clock; tests set a fixed one.
#pragma once

namespace rosta::platform {

// One reading of the local date and time, so that a date and a time shown
// together never come from two sides of midnight.
struct LocalTime {
  int year;    // four digits
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 60, a leap second included

  bool operator==(const LocalTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
  virtual double SecondsSinceMidnight() const = 0;  // with a fraction
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
  double SecondsSinceMidnight() const override;
};

}  // namespace rosta::platform
