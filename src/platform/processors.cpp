#include "platform/processors.h"

#include <pthread.h>

#include <mutex>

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

}  // namespace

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

bool ProcessorForAHelper() {
  {
    const std::scoped_lock lock(InForce().mutex);
    if (InForce().split) {
      return true;
    }
  }
  cpu_set_t allowed;
  return pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) == 0 &&
         CPU_COUNT(&allowed) >= 2;
}

void PlaceRunHelper() {
  const std::scoped_lock lock(InForce().mutex);
  if (InForce().split) {
    KeepOn(CPU_COUNT(&InForce().others) >= 2 ? InForce().others : InForce().allowed);
  }
}

}  // namespace rosta::platform
