/*
 * Converts the program's arguments to words and joins them again into one tail.
 */
#include "platform/command_tail.h"

#include "platform/host_text.h"

namespace rosta::platform {

CommandWords ReadCommandWords(int argc, const char* const* argv) {
  CommandWords words;
  for (int i = 1; i < argc; ++i) {
    // The exact conversion comes first; the lossy one serves only when it fails, and marks the
    // word as not held.
    if (std::optional<std::string> exact = FromHostExactly(argv[i])) {
      words.push_back({std::move(*exact), true});
    } else {
      words.push_back({FromHost(argv[i]), false});
    }
  }
  return words;
}

std::string CommandTail(const CommandWords& words) {
  std::string tail;
  for (const CommandWord& word : words) {
    if (&word != &words.front()) {
      tail += ' ';
    }
    tail += word.text;
  }
  // With nothing but blanks the search gives npos, and the erase empties the tail.
  tail.erase(0, tail.find_first_not_of(' '));
  return tail;
}

}  // namespace rosta::platform
