#include "run/processing_time.h"

#include <cmath>
#include <cstdio>

#include "platform/console.h"

namespace rosta::run {

namespace {

constexpr float kSecondsPerMinute = 60.0f;
constexpr float kSecondsPerDay = 86400.0f;
// A seconds text of this length has a single digit before the point.
constexpr std::size_t kUnpaddedSecondsLength = 4;

float WholeMinutes(float elapsedSeconds) {
  return std::floor(elapsedSeconds / kSecondsPerMinute);
}

}  // namespace

std::string ProcessingTimeText(float elapsedSeconds) {
  float seconds = elapsedSeconds - kSecondsPerMinute * WholeMinutes(elapsedSeconds);
  seconds = std::floor(seconds * 100.0f) / 100.0f;
  // Seven significant digits at most, and %g drops the trailing zeros.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(seconds));
  std::string text = buffer;
  if (text.starts_with("0.")) {
    text.erase(0, 1);
  }
  if (text.size() == kUnpaddedSecondsLength) {
    text.insert(0, 1, '0');
  }
  return text;
}

void ShowProcessingTime(model::RunContext& run) {
  float elapsed = static_cast<float>(run.clock.SecondsSinceMidnight()) - run.state.startSeconds;
  // The clock restarts at midnight; a run that passed it took a day less.
  if (elapsed < 0) {
    elapsed += kSecondsPerDay;
  }
  const auto minutes = static_cast<long long>(WholeMinutes(elapsed));
  std::string row = run.messages.Text(text::MsgProcessingTime);
  row += ' ';
  row += std::to_string(minutes);
  row += ':';
  row += ProcessingTimeText(elapsed);
  platform::WriteRow(run.console, row);
}

}  // namespace rosta::run
