// The clock: the date as mm-dd-yyyy, the time as hh:mm:ss and the seconds
// since midnight. The program reads the system clock; tests set a fixed one.
#pragma once

#include <string>

namespace rosta::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() const = 0;         // mm-dd-yyyy
  virtual std::string TimeText() const = 0;         // hh:mm:ss, 24-hour
  virtual double SecondsSinceMidnight() const = 0;  // with a fraction
};

class SystemClock final : public Clock {
 public:
  std::string DateText() const override;
  std::string TimeText() const override;
  double SecondsSinceMidnight() const override;
};

// A clock that shows what it was set to, for tests.
class FixedClock final : public Clock {
 public:
  FixedClock(std::string date, std::string time, double seconds)
      : date_(std::move(date)), time_(std::move(time)), seconds_(seconds) {}
  std::string DateText() const override { return date_; }
  std::string TimeText() const override { return time_; }
  double SecondsSinceMidnight() const override { return seconds_; }
  void Set(std::string date, std::string time, double seconds) {
    date_ = std::move(date);
    time_ = std::move(time);
    seconds_ = seconds;
  }
  void SetSeconds(double seconds) { seconds_ = seconds; }

 private:
  std::string date_;
  std::string time_;
  double seconds_;
};

}  // namespace rosta::platform
