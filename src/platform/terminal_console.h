// The host's console. On a terminal: ANSI sequences, with in-place rewrites of
// a row coalesced to about thirty redraws a second, and the last state of a
// row always drawn before the row ends; keys read in raw mode, restored on
// every way out. Not on a terminal: each row written once, with its final
// content and no escape sequence, in large blocks. Output waiting to be
// written is always written before a key is waited for and at the end. Text
// is CP850 inside and UTF-8 outside on a UTF-8 locale.
#pragma once

#include <memory>

#include "platform/console.h"

namespace rosta::platform {

// The console of this process on standard output and standard input.
std::unique_ptr<Console> MakeHostConsole();
// The same console over other descriptors: keys from inFd, text to outFd.
std::unique_ptr<Console> MakeConsole(int inFd, int outFd);

}  // namespace rosta::platform
