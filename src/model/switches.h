// The settings that are on or off, each set by a word of its own: the word
// (NOADMIN) stands on the command line or in the configuration file, its undo
// word (ADMIN) only on the command line, to switch off for one run what the
// file switches on; while the setting is on, the settings screen shows its
// notice. The command line, the configuration file and the settings screen
// all read this table, so a new switch is a new row and its texts.
#pragma once

#include <array>
#include <string_view>

#include "model/run_options.h"
#include "text/messages.h"

namespace rosta::model {

struct Switch {
  bool RunOptions::*setting;
  std::string_view word;  // empty for a setting that another rule sets
  std::string_view undoWord;
  text::MsgId notice;
};

// In the order of their notices on the settings screen. The net filter is set
// by its NET= word and shows its net inside its notice.
inline constexpr auto kSwitches = std::to_array<Switch>({
    {&RunOptions::skipAdmin, "NOADMIN", "ADMIN", text::MsgNoAdmin},
    {&RunOptions::skipPoints, "NOPOINT", "POINT", text::MsgNoPoints},
    {&RunOptions::skipPrivate, "NOPVT", "PVT", text::MsgNoPrivate},
    {&RunOptions::skipDown, "NODOWN", "DOWN", text::MsgNoDown},
    {&RunOptions::netFilterOn, {}, {}, text::MsgNetOnlyStart},
    {&RunOptions::skipHold, "NOHOLD", "HOLD", text::MsgNoHold},
    {&RunOptions::stripPhonePrefix, "NOPHDR", "PHDR", text::MsgNoPhonePrefix},
    {&RunOptions::skipSpecialFlags, "NOSPL", "SPL", text::MsgNoSpecialFlags},
    {&RunOptions::omitDateHeader, "NODATE", "DATE", text::MsgNoDateHeader},
});

}  // namespace rosta::model
