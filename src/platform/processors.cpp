#include "platform/processors.h"

#include <pthread.h>

namespace rosta::platform {

namespace {

// Placing threads is only a matter of speed: where the system refuses, the
// threads stay where it puts them.
void KeepOn(const cpu_set_t& processors) {
  pthread_setaffinity_np(pthread_self(), sizeof processors, &processors);
}

}  // namespace

int AllowedProcessors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    return 1;
  }
  return CPU_COUNT(&allowed);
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
}

ProcessorsApart::~ProcessorsApart() {
  if (split_) {
    KeepOn(allowed_);
  }
}

void ProcessorsApart::PlaceHelper() const {
  if (split_) {
    KeepOn(others_);
  }
}

}  // namespace rosta::platform
