/*
 * An empty column order becomes "/ABL"; one already given stays as it is.
 */
#include "model/complete_settings.h"

#include "model/columns.h"

namespace rosta::model {

void CompleteSettings(RunOptions& options) {
  if (options.columnOrder.empty()) {
    options.columnOrder = kDefaultColumnOrder;
  }
}

}  // namespace rosta::model
