// Two threads of the run kept on two processors. Left alone, the scheduler
// keeps a new thread beside the one that started it, and the two take turns
// on one processor; so while both work, the starting thread stays on the
// processor it runs on and the helper runs on the others. On a machine that
// gives the run one processor, nothing is moved and both share it. A thread
// inherits the processors of the thread that starts it, so a helper that a
// thread kept on one processor starts is placed by PlaceRunHelper.
#pragma once

#include <sched.h>

namespace rosta::platform {

// How many processors the run's threads may use (its affinity, as taskset or
// a container's limits leave it) and that no other program is running on
// now, by the system's count of the threads ready to run at this moment; at
// least 1.
int FreeProcessors();

// Has every thread of the run allocate from one heap, before any thread
// starts. Each thread makes its few buffers when it starts and none for a
// line, so they seldom wait for each other; a heap of its own would hold
// pages that neither the other threads nor the comparison after them reuse.
void ShareOneHeap();

// Gives the system back the memory that threads which have ended freed: the
// heap keeps the freed pages, however few of its blocks are still in use.
void ReturnEndedThreadsMemory();

class ProcessorsApart {
 public:
  // Keeps the calling thread on the processor it runs on, when it may run
  // on more than one.
  ProcessorsApart();
  // Gives the calling thread back every processor it had.
  ~ProcessorsApart();
  ProcessorsApart(const ProcessorsApart&) = delete;
  ProcessorsApart& operator=(const ProcessorsApart&) = delete;

  // Called by the helper thread: keeps it off the starting thread's processor.
  void PlaceHelper() const;

 private:
  bool split_ = false;
  cpu_set_t allowed_{};
  cpu_set_t others_{};
};

// Whether a helper thread would have a processor of its own beside
// `runThreads` threads of the run: the run may use more processors than that.
bool ProcessorForAHelper(int runThreads);

// Called by a helper thread at its start: while a ProcessorsApart keeps its
// starting thread on one processor, the helper goes to the run's others, or
// to all of the run's where there is only one other, so that it shares that
// one with no other helper by force.
void PlaceRunHelper();

}  // namespace rosta::platform
