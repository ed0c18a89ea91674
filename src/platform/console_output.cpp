/*
 * Collects console bytes in a buffer that goes out when the owner asks or the object is destroyed,
 * and sends diagnostic lines straight to standard error.
 */
#include "platform/console_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/host_text.h"

namespace rosta::platform {

namespace {

// About thirty redraws a second are as many as an eye can follow.
constexpr auto kRedrawInterval = std::chrono::milliseconds(33);

void WriteAllIgnoringErrors(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    // A signal that interrupts the write loses nothing: the same bytes are tried again.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void WriteDiagnosticLine(int consoleFd, std::string_view line) {
  if (consoleFd == STDERR_FILENO || isatty(consoleFd) != 0) {
    return;
  }
  std::string hostLine = ToHost(line);
  hostLine += '\n';
  WriteAllIgnoringErrors(STDERR_FILENO, hostLine);
}

PendingOutput::PendingOutput(int fd) : fd_(fd) {
  bytes_.reserve(kBlock);
}

PendingOutput::~PendingOutput() {
  WriteNow();
}

void PendingOutput::WriteNow() {
  WriteAllIgnoringErrors(fd_, bytes_);
  // Cleared even after a failed write, so unwritable output cannot pile up.
  bytes_.clear();
}

bool PendingOutput::RedrawDue(Clock::time_point now) {
  if (now - lastRedraw_ < kRedrawInterval) {
    return false;
  }
  // Only a granted redraw moves the mark; refused calls do not put off the next one.
  lastRedraw_ = now;
  return true;
}

}  // namespace rosta::platform
