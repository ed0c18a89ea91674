#include "util/spinner.h"

#include <string_view>

namespace rosta::util {

namespace {
constexpr std::string_view kSpinnerCharacters = "\\|/-";
constexpr int kSpinnerColumn = 15;
}  // namespace

void AdvanceSpinner(platform::Console& console, SpinnerPhase& phase) {
  phase.value = static_cast<std::int16_t>(phase.value == 4 ? 1 : phase.value + 1);
  console.MoveToColumn(kSpinnerColumn);
  console.Write(kSpinnerCharacters.substr(static_cast<std::size_t>(phase.value - 1), 1));
}

}  // namespace rosta::util
