#include "platform/processors.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/unique_fd.h"

namespace rosta::platform {

namespace {

// The processors of a ProcessorsApart in force, for the helpers that the
// thread it keeps on one processor starts and that inherit that one.
struct ApartInForce {
  std::mutex mutex;
  bool split = false;
  cpu_set_t allowed{};
  cpu_set_t others{};
};

ApartInForce& InForce() {
  static ApartInForce inForce;
  return inForce;
}

// Placing threads is only a matter of speed: where the system refuses, the
// threads stay where it puts them.
void KeepOn(const cpu_set_t& processors) {
  pthread_setaffinity_np(pthread_self(), sizeof processors, &processors);
}

// The threads ready to run at this moment, the caller's among them, as the
// fourth field of /proc/loadavg counts them ("running/total"); none when
// the system does not say.
std::optional<int> ThreadsRunningNow() {
  const UniqueFd fd(open("/proc/loadavg", O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) {
    return std::nullopt;
  }
  std::array<char, 128> text{};
  const ssize_t bytes = read(fd.Get(), text.data(), text.size() - 1);
  if (bytes <= 0) {
    return std::nullopt;
  }
  const std::string_view fields(text.data(), static_cast<std::size_t>(bytes));
  const std::size_t slash = fields.find('/');
  const std::size_t start = fields.rfind(' ', slash);
  if (slash == std::string_view::npos || start == std::string_view::npos) {
    return std::nullopt;
  }
  int running = 0;
  const auto [end, error] =
      std::from_chars(fields.data() + start + 1, fields.data() + slash, running);
  return error == std::errc{} && end == fields.data() + slash ? std::optional(running)
                                                              : std::nullopt;
}

}  // namespace

int FreeProcessors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    return 1;
  }
  int free = CPU_COUNT(&allowed);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (const std::optional<int> running = ThreadsRunningNow(); running && online > 0) {
    free = std::min(free, static_cast<int>(online) - (*running - 1));
  }
  return std::max(free, 1);
}

void ShareOneHeap() {
  mallopt(M_ARENA_MAX, 1);
}

void ReturnEndedThreadsMemory() {
  malloc_trim(0);
}

ProcessorsApart::ProcessorsApart() {
  const int current = sched_getcpu();
  if (current < 0 || pthread_getaffinity_np(pthread_self(), sizeof allowed_, &allowed_) != 0 ||
      CPU_COUNT(&allowed_) < 2 || !CPU_ISSET(current, &allowed_)) {
    return;
  }
  others_ = allowed_;
  CPU_CLR(current, &others_);
  cpu_set_t mine;
  CPU_ZERO(&mine);
  CPU_SET(current, &mine);
  KeepOn(mine);
  split_ = true;
  const std::scoped_lock lock(InForce().mutex);
  InForce().split = true;
  InForce().allowed = allowed_;
  InForce().others = others_;
}

ProcessorsApart::~ProcessorsApart() {
  if (split_) {
    KeepOn(allowed_);
    const std::scoped_lock lock(InForce().mutex);
    InForce().split = false;
  }
}

void ProcessorsApart::PlaceHelper() const {
  if (split_) {
    KeepOn(others_);
  }
}

// While a ProcessorsApart keeps the calling thread on one processor, the
// run's processors are those it had before.
bool ProcessorForAHelper(int runThreads) {
  cpu_set_t allowed;
  {
    const std::scoped_lock lock(InForce().mutex);
    if (InForce().split) {
      return CPU_COUNT(&InForce().allowed) > runThreads;
    }
  }
  return pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) == 0 &&
         CPU_COUNT(&allowed) > runThreads;
}

void PlaceRunHelper() {
  const std::scoped_lock lock(InForce().mutex);
  if (InForce().split) {
    KeepOn(CPU_COUNT(&InForce().others) >= 2 ? InForce().others : InForce().allowed);
  }
}

}  // namespace rosta::platform
