#include "model/complete_settings.h"

#include <string_view>

namespace rosta::model {

namespace {

constexpr std::string_view kDefaultColumnOrder = "/ABL";

}  // namespace

void CompleteSettings(RunOptions& options) {
  if (options.columnOrder.empty()) {
    options.columnOrder = kDefaultColumnOrder;
  }
}

}  // namespace rosta::model
