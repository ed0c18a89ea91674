#include "platform/command_tail.h"

#include "platform/host_text.h"

namespace rosta::platform {

std::string ReadCommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) {
      tail += ' ';
    }
    tail += argv[i];
  }
  tail.erase(0, tail.find_first_not_of(' '));
  return FromHost(tail);
}

}  // namespace rosta::platform
