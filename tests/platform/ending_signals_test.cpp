// What is put right when a signal ends the process: each test's process is a
// child, so that the signal ends it and not the tests.
#include "platform/ending_signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/child_wait.h"

#include "support/temp_dir.h"

namespace rosta::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Runs a part in a child process and gives how it ended: the signal that
// ended it, or 0 when it ended by itself.
int SignalThatEnded(const std::function<void()>& part) {
  const pid_t child = fork();
  if (child == 0) {
    // SIGQUIT and SIGXFSZ dump core by default; the zero limit keeps the child from leaving a core
    // file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    part();
    // Leaves without running the exit handlers and buffers copied from the parent, and without
    // going on into the other tests.
    _exit(0);
  }
  const std::optional<int> status = testing::WaitForChild(child);
  if (!status) {
    ADD_FAILURE() << "the child did not end";
    return 0;
  }
  return WIFSIGNALED(*status) ? WTERMSIG(*status) : 0;
}

TEST(EndingSignals, PutRightWhatIsRegisteredThenEndTheProcessAsTheyWould) {
  for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(signalNumber);
    const TempDir dir;
    WriteFileBytes("MADE.WRK", "made by the run\r\n");
    WriteFileBytes("KEPT.WRK", "dismissed\r\n");
    WriteFileBytes("REPORT.TXT", "old\r\nhalf of a new");
    const int ended = SignalThatEnded([&] {
      const int report = open("REPORT.TXT", O_WRONLY);
      // Registered in small letters although the file is MADE.WRK: the removal has to find the
      // file as the other file calls do.
      const SignalUndo removal = SignalUndo::RemoveFile("made.wrk");
      SignalUndo dismissed = SignalUndo::RemoveFile("KEPT.WRK");
      // "old\r\n" is five bytes, so cutting back to 5 drops just the half-written line. The file
      // was opened without O_TRUNC, which would have left nothing to cut.
      const SignalUndo cutBack = SignalUndo::CutBack(report, 5);
      // Withdraws the second of three registrations; the ones before and after it must still be
      // carried out.
      dismissed.Dismiss();
      // The child ends inside this call, so no destructor runs and what is put right is the signal
      // handling's work alone.
      std::raise(signalNumber);
    });
    // The process must still die of the signal itself, so that its parent sees the true cause and
    // not an ordinary exit.
    EXPECT_EQ(ended, signalNumber);
    EXPECT_FALSE(fs::exists("MADE.WRK"));
    EXPECT_TRUE(fs::exists("KEPT.WRK"));
    EXPECT_EQ(ReadFileBytes("REPORT.TXT"), "old\r\n");
  }
}

// A path is kept in its slot when short and in a room of its own when long:
// both are put right, and a slot freed by the short one and taken again by
// the long one holds the long path whole.
TEST(EndingSignals, PutRightFilesOfShortAndOfLongPaths) {
  const TempDir dir;
  const std::string deep = std::string(200, 'D') + "/" + std::string(200, 'E');
  fs::create_directories(deep);
  const std::string longPath = fs::absolute(deep + "/LONG.WRK").string();
  WriteFileBytes("SHORT.WRK", "short\r\n");
  WriteFileBytes(longPath, "long\r\n");
  WriteFileBytes("FIRST.WRK", "first\r\n");
  EXPECT_EQ(SignalThatEnded([&] {
              { const SignalUndo freed = SignalUndo::RemoveHostFile("FIRST.WRK"); }
              const SignalUndo longRemoval = SignalUndo::RemoveHostFile(longPath);
              const SignalUndo shortRemoval = SignalUndo::RemoveHostFile("SHORT.WRK");
              std::raise(SIGTERM);
            }),
            SIGTERM);
  EXPECT_FALSE(fs::exists("SHORT.WRK"));
  EXPECT_FALSE(fs::exists(longPath));
  EXPECT_TRUE(fs::exists("FIRST.WRK"));
}

TEST(EndingSignals, PutNothingRightOnceTheirObjectsAreGone) {
  const TempDir dir;
  WriteFileBytes("MADE.WRK", "x\r\n");
  // The inner braces destroy the object before the signal comes. Its destructor withdraws the
  // removal without doing it.
  EXPECT_EQ(SignalThatEnded([] {
              { const SignalUndo removal = SignalUndo::RemoveFile("MADE.WRK"); }
              std::raise(SIGTERM);
            }),
            SIGTERM);
  EXPECT_TRUE(fs::exists("MADE.WRK"));
}

TEST(EndingSignals, ASignalThatIsIgnoredStaysIgnored) {
  const TempDir dir;
  WriteFileBytes("MADE.WRK", "x\r\n");
  // The signal is ignored before anything is registered, as under nohup, and registering must not
  // undo that. The raise then returns and the child ends by itself, hence 0.
  EXPECT_EQ(SignalThatEnded([] {
              std::signal(SIGHUP, SIG_IGN);
              const SignalUndo removal = SignalUndo::RemoveFile("MADE.WRK");
              std::raise(SIGHUP);
            }),
            0);
  EXPECT_TRUE(fs::exists("MADE.WRK"));
}

TEST(SignalUndo, DoNowPutsItRightOnceAndNoSignalDoesItAgain) {
  const TempDir dir;
  WriteFileBytes("MADE.WRK", "x\r\n");
  EXPECT_EQ(SignalThatEnded([] {
              SignalUndo removal = SignalUndo::RemoveFile("MADE.WRK");
              // Once this has removed the file, the name may come to belong to somebody else, so
              // the later signal must leave it alone.
              removal.DoNow();
              WriteFileBytes("MADE.WRK", "made again, by another\r\n");
              std::raise(SIGTERM);
            }),
            SIGTERM);
  EXPECT_EQ(ReadFileBytes("MADE.WRK"), "made again, by another\r\n");
}

// Two threads register at once (the previous list is converted on a second
// thread, with its own unpacker, directory and work file): each puts right
// its own, never what the other registered.
TEST(SignalUndo, TwoThreadsRegisteringAtOnceEachPutRightTheirOwn) {
  const TempDir dir;
  constexpr int kRounds = 10000;
  const auto registerAndRemove = [](char thread, int* leftBehind) {
    for (int round = 0; round < kRounds; ++round) {
      const std::string name = fs::absolute(std::string(1, thread) + std::to_string(round));
      WriteFileBytes(name, "");
      SignalUndo::RemoveHostFile(name).DoNow();
      *leftBehind += fs::exists(name) ? 1 : 0;
      fs::remove(name);
    }
  };
  int leftByA = 0;
  int leftByB = 0;
  std::thread a(registerAndRemove, 'A', &leftByA);
  std::thread b(registerAndRemove, 'B', &leftByB);
  a.join();
  b.join();
  EXPECT_EQ(leftByA + leftByB, 0);
}

}  // namespace
}  // namespace rosta::platform
