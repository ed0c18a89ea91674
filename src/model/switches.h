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

// In place of a catalogue entry that a switch does not have.
inline constexpr text::MsgId kNoMessage = text::kMessageCount;

struct Switch {
  bool RunOptions::*setting;
  std::string_view word = {};       // empty for a setting that another rule sets
  std::string_view undoWord = {};   // empty for a setting that no word switches off
  text::MsgId notice = kNoMessage;  // none for a setting the screen does not show
  // The catalogue entry of a word that differs by edition, in place of `word`.
  text::MsgId editionWord = kNoMessage;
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
    // The pairing, like the sort, shows no notice; its word is each edition's.
    {.setting = &RunOptions::pairChangedSystems, .editionWord = text::KwChanges},
    // The summary shows no notice either, and its word is each edition's too.
    {.setting = &RunOptions::summarizeReport, .editionWord = text::KwSummary},
    {&RunOptions::utf8Report, "UTF8", {}, text::MsgUtf8Report},
    {&RunOptions::jsonReport, "JSON", {}, text::MsgJsonReport},
    // For scripts and cron; like the sort, they show no notice.
    {.setting = &RunOptions::statusByChanges, .editionWord = text::KwStatus},
    {.setting = &RunOptions::quiet, .editionWord = text::KwQuiet},
    {.setting = &RunOptions::reportOnce, .editionWord = text::KwOnce},
    {.setting = &RunOptions::postReport, .editionWord = text::KwPost},
});

// The word that switches a setting on in an edition; empty for a setting
// that another rule sets.
inline std::string_view WordOf(const Switch& entry, const text::MessageCatalogue& messages) {
  return entry.editionWord == kNoMessage ? entry.word
                                         : std::string_view(messages.Text(entry.editionWord));
}

}  // namespace rosta::model
