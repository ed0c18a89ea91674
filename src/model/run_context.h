// What one run holds: its services, its settings and the state the phases
// share. Created by the run, so every run and every test starts fresh.
#pragma once

#include "model/chosen_lists.h"
#include "model/net_position.h"
#include "model/run_options.h"
#include "model/run_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "text/messages.h"
#include "util/spinner.h"

namespace rosta::model {

struct RunContext {
  RunContext(platform::Console& runConsole, const platform::Clock& runClock,
             const text::MessageCatalogue& runMessages)
      : console(runConsole), clock(runClock), messages(runMessages) {}

  platform::Console& console;
  const platform::Clock& clock;
  const text::MessageCatalogue& messages;
  RunOptions options;
  ChosenLists lists;  // set by discovery
  RunState state;
  BlockTable blockA;  // created at start-up (MakeBlockTable)
  BlockTable blockB;
  util::SpinnerPhase spinner;
  model::NetPosition position;
  // The run's own names (its lists, its configuration, its report and work
  // files) found from one listing of their directory; looking a name up
  // changes nothing of the run. The threads that convert the two lists make
  // their work files through it at once.
  mutable platform::NameListing names;
};

}  // namespace rosta::model
