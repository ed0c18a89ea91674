#include "util/spinner.h"

#include <string_view>

namespace rosta::util {

namespace {
// One view per phase, so that a turn writes its character without cutting it
// out of a text first.
constexpr std::string_view kSpinnerCharacters[] = {"\\", "|", "/", "-"};
constexpr int kSpinnerColumn = 15;
}  // namespace

void AdvanceSpinner(platform::Console& console, SpinnerPhase& phase) {
  phase.value =
      static_cast<std::int16_t>(phase.value >= 1 && phase.value < 4 ? phase.value + 1 : 1);
  console.MoveToColumn(kSpinnerColumn);
  console.Write(kSpinnerCharacters[phase.value - 1]);
}

void AdvanceSpinner(platform::Console& console, SpinnerPhase& phase, std::int64_t turns) {
  if (turns <= 0) {
    return;
  }
  // The phase one turn short of the last (0 and 4 both turn to 1), so that the
  // last turn is drawn as a single one is.
  phase.value = static_cast<std::int16_t>((phase.value % 4 + (turns - 1) % 4) % 4);
  AdvanceSpinner(console, phase);
}

}  // namespace rosta::util
