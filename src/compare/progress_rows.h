// The console rows of the comparison, the sort and the report.
#pragma once

#include "model/run_context.h"
#include "text/messages.h"

namespace rosta::compare {

// Writes one text of the edition on a row of its own.
inline void ShowRow(model::RunContext& run, text::MsgId id) {
  run.console.Write(run.messages.Text(id));
  run.console.EndRow();
}

}  // namespace rosta::compare
