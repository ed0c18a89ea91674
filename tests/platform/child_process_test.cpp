// The programs the platform runs: they cannot ask, cannot outlive their
// bound nor the object that holds them, and leave nothing running.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/unpack_directory.h"
#include "support/child_wait.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::platform {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// The whole output of a shell command run as a child, and how it ended.
struct Ran {
  std::string output;
  ChildEnd end;
};

// Reads until the output ends (a count of zero) or ReadOutput gives no count, and only then asks
// Wait how the program ended. A caller gets what was printed before the end even when the bound
// ran out.
Ran RunShell(const std::string& command, std::chrono::milliseconds bound = 5s) {
  ChildProcess child({"/bin/sh", "-c", command}, {nullptr, true, 0}, bound);
  EXPECT_TRUE(child.Started());
  // Failed only fills the field until Wait has answered; no caller sees it.
  Ran ran{{}, ChildEnd::Failed};
  char block[256];
  while (const std::optional<std::size_t> n = child.ReadOutput(block, sizeof block)) {
    if (*n == 0) {
      break;
    }
    ran.output.append(block, *n);
  }
  ran.end = child.Wait();
  return ran;
}

// Running, or stopped: neither gone nor a zombie waiting to be reaped.
bool Alive(pid_t pid) {
  const std::string stat = testing::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  // The state letter follows the program's name, which stands in parentheses and may itself hold a
  // parenthesis, so the last ") " is the one looked for. In "123 (sleep) S 1" the letter is two
  // places after it: S, alive. A text without that mark counts as gone.
  const std::size_t state = stat.rfind(") ");
  return state != std::string::npos && stat[state + 2] != 'Z';
}

// A process killed takes a moment to end; a second is far more than enough.
bool GoneSoon(pid_t pid) {
  for (int wait = 0; wait < 100 && Alive(pid); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !Alive(pid);
}

// Stricter than a look for zombies: waitpid gives 0 while a child still runs and a process id when
// it reaps one, so -1 with ECHILD means that no child of any kind is left. errno is read only
// after the -1 that sets it.
bool NothingLeftToReap() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(ChildProcess, AsksNothingItCouldBeAnswered) {
  // The read meets the end of its input at once, so the answer between the brackets is empty. The
  // terminal is opened in a subshell because a failed redirection of exec may end the shell that
  // tries it. The last echo goes to the error stream and must not turn up in the output.
  const Ran ran = RunShell(
      "read answer; echo \"[$answer]\"; if (exec 3</dev/tty) 2>/dev/null; then echo terminal; "
      "else echo none; fi; echo error >&2");
  EXPECT_EQ(ran.output, "[]\nnone\n");
  EXPECT_EQ(ran.end, ChildEnd::Succeeded);
  EXPECT_TRUE(NothingLeftToReap());
}

TEST(ChildProcess, TellsAFailureFromASuccess) {
  EXPECT_EQ(RunShell("exit 3").end, ChildEnd::Failed);
  // Here the shell ends by a signal and not with an exit code; both count as Failed.
  EXPECT_EQ(RunShell("kill -9 $$").end, ChildEnd::Failed);
  ChildProcess missing({"/nonexistent/program"}, {}, 1s);
  ASSERT_TRUE(missing.Started());  // the exec fails in the child
  EXPECT_EQ(missing.Wait(), ChildEnd::Failed);
}

TEST(ChildProcess, AProgramPastItsBoundIsKilledWithAllItStarted) {
  const auto started = std::chrono::steady_clock::now();
  // The loop uses nothing but the shell itself, so the process id printed by $$ is the one that
  // has to be gone at the end.
  const Ran looping = RunShell("echo $$; while :; do :; done", 300ms);
  EXPECT_EQ(looping.end, ChildEnd::TimedOut);
  // What it left holding the pipe after its own end is killed too.
  const Ran leaving = RunShell("sleep 100 & echo $!", 300ms);
  EXPECT_EQ(leaving.end, ChildEnd::TimedOut);
  // Two bounds of 300 ms make about 0.6 s. Three seconds leave room for a slow machine, yet stay
  // far below the 100 s of the sleep.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  ASSERT_FALSE(leaving.output.empty());
  EXPECT_TRUE(GoneSoon(std::stoi(leaving.output)));
  EXPECT_TRUE(GoneSoon(std::stoi(looping.output)));
  EXPECT_TRUE(NothingLeftToReap());
}

TEST(ChildProcess, WhatItStartedGoesWithItsEndAndWithTheObject) {
  // With its output sent away the sleep does not hold the pipe, so reading ends with the shell and
  // the run counts as a success. The sleep must be killed all the same.
  const Ran ended = RunShell("sleep 100 >/dev/null & echo $!");
  EXPECT_EQ(ended.end, ChildEnd::Succeeded);
  EXPECT_TRUE(GoneSoon(std::stoi(ended.output)));
  pid_t grandchild = 0;
  {
    // The second sleep keeps the shell itself running, so the child has not ended when the block
    // closes: it is the object's destruction that has to end both.
    ChildProcess child({"/bin/sh", "-c", "sleep 100 & echo $!; sleep 100"}, {nullptr, true, 0}, 5s);
    char block[32] = {};
    const std::optional<std::size_t> n = child.ReadOutput(block, sizeof block - 1);
    ASSERT_TRUE(n.has_value());
    grandchild = std::stoi(std::string(block, *n));
    // Seen alive first, or its absence after the block would prove nothing.
    EXPECT_TRUE(Alive(grandchild));
  }
  EXPECT_TRUE(GoneSoon(grandchild));
  EXPECT_TRUE(NothingLeftToReap());
}

// A signal that ends the run ends the program first: each part runs in a
// process of its own, which the signal ends.
TEST(ChildProcess, ASignalThatEndsTheRunKillsTheProgramAndRemovesTheUnpackDirectory) {
  const TempDir dir;
  setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t run = fork();
  if (run == 0) {
    close(pipeFds[0]);
    const UnpackDirectory directory(1);
    testing::WriteFileBytes(directory.HostPath() + "/NODELIST.075", "half a member");
    ChildProcess child({"/bin/sh", "-c", "sleep 100 & echo $!; sleep 100"}, {nullptr, true, 0}, 5s);
    char block[32] = {};
    const std::optional<std::size_t> n = child.ReadOutput(block, sizeof block - 1);
    // The grandchild's process id goes through the pipe before the signal is raised, since nothing
    // can be sent afterwards.
    if (n && write(pipeFds[1], block, *n) > 0) {
      raise(SIGTERM);
    }
    // Reached only when the program gave no process id, it could not be passed on, or the signal
    // did not end the process. _exit keeps this copy of the test program from going on with the
    // tests, and the exit code fails the check for a signal below.
    _exit(1);
  }
  // The parent's own copy of the writing end must be closed before the read, which would otherwise
  // wait for ever if the run ended without writing.
  close(pipeFds[1]);
  char block[32] = {};
  const ssize_t n = read(pipeFds[0], block, sizeof block - 1);
  close(pipeFds[0]);
  const std::optional<int> status = testing::WaitForChild(run);
  // Put back before the asserts, which leave the test at once when they fail and would hand the
  // setting on to later tests.
  unsetenv("TMPDIR");
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  ASSERT_GT(n, 0);
  const pid_t grandchild = std::stoi(std::string(block, static_cast<std::size_t>(n)));
  EXPECT_TRUE(GoneSoon(grandchild));
  // A signal unwinds no stack, so the directory's destructor cannot be what removed it and the
  // half member in it.
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

TEST(UnpackDirectory, WhatARunKilledOutrightLeftIsRemovedUnlessALiveRunHoldsIt) {
  const TempDir dir;
  setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
  std::filesystem::create_directory("rosta-unpack-left01");
  testing::WriteFileBytes("rosta-unpack-left01/NODELIST.075", "left");
  std::filesystem::create_directory("other-directory");
  {
    const UnpackDirectory held(1);
    testing::WriteFileBytes(held.HostPath() + "/NODELIST.068", "in use");
    RemoveLeftUnpackDirectories();
    EXPECT_FALSE(std::filesystem::exists("rosta-unpack-left01"));
    EXPECT_TRUE(std::filesystem::exists(held.HostPath() + "/NODELIST.068"));
    EXPECT_TRUE(std::filesystem::exists("other-directory"));
  }
  unsetenv("TMPDIR");
  // By now the held directory has gone with its object as well, which leaves other-directory as
  // the one entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(UnpackDirectory, ATemporaryDirectoryThatIsNotThereIsNamedAsMissing) {
  setenv("TMPDIR", "/nonexistent/tmp", 1);
  try {
    const UnpackDirectory directory(7);
    // Reached only when the constructor did not throw; without it the test would pass in silence.
    ADD_FAILURE() << "made in a directory that does not exist";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kPathNotFound);
    EXPECT_EQ(failure.file, "/nonexistent/tmp");
    EXPECT_EQ(failure.location, 7);
  }
  unsetenv("TMPDIR");
}

}  // namespace
}  // namespace rosta::platform
