// Running the built programs as a user would: with standard input and output
// redirected (a batch job), or on a pseudo-terminal that the test types on.
// Every wait has a time limit, so a program that hangs fails its test.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_wait.h"

extern char** environ;

namespace rosta::testing {

inline constexpr const char* kEnglishProgram = ROSTA_EN_PROGRAM;
inline constexpr const char* kFrenchProgram = ROSTA_FR_PROGRAM;
inline constexpr std::chrono::seconds kProgramTimeLimit{30};
// The type of terminal a session is, unless a test says otherwise: one that
// takes escape sequences, whatever terminal the tests themselves run on.
inline constexpr const char* kAnsiTerminal = "xterm";

// The environment of this process with the locale and the terminal type
// (TERM, left unset when null) set for the child.
inline std::vector<std::string> ChildEnvironment(const std::string& locale,
                                                 const char* terminalType) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!variable.starts_with("LC_") && !variable.starts_with("LANG=") &&
        !variable.starts_with("TERM=")) {
      environment.push_back(variable);
    }
  }
  environment.push_back("LANG=" + locale);
  environment.push_back("LC_ALL=" + locale);
  if (terminalType != nullptr) {
    environment.push_back(std::string("TERM=") + terminalType);
  }
  return environment;
}

// Every program runs on a clock that starts at a date of the test's choosing,
// through libfaketime preloaded (its faketime wrapper would fork, and the
// tests need the program's own process id): runs whose outcome hangs on
// today's day number give the same outcome on every day of the year. Unless a
// test names another date, runs are on the last day of a year, when every day
// number from 1 to 366 is this year's. Only the wall clock is set; timeouts
// measured on the monotonic clock stay real.
inline constexpr const char* kFakeClockLibrary =
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
inline constexpr const char* kUsualTestDate = "2026-12-31 12:00:00";

// Throws unless libfaketime is installed: without it no run could be held to
// its date, and a test that cannot run fails rather than passing on the
// real clock.
inline void RequireFakeClock() {
  if (access(kFakeClockLibrary, R_OK) != 0) {
    throw std::runtime_error(std::string("libfaketime is not installed (") + kFakeClockLibrary +
                             "): install the faketime package");
  }
}

// Puts the variables that set the child's clock into its environment.
inline void SetFakeClock(std::vector<std::string>& environment, const char* date) {
  environment.push_back(std::string("LD_PRELOAD=") + kFakeClockLibrary);
  environment.push_back(std::string("FAKETIME=@") + date);
  environment.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  // libfaketime comes before the sanitizers' runtime, which would otherwise
  // refuse to start.
  const std::string check = "verify_asan_link_order=0";
  auto options = std::find_if(environment.begin(), environment.end(),
                              [](const std::string& v) { return v.starts_with("ASAN_OPTIONS="); });
  if (options == environment.end()) {
    environment.push_back("ASAN_OPTIONS=" + check);
  } else {
    *options += ":" + check;
  }
}

// libfaketime names its semaphore and shared memory after the process that
// loads it, and a program killed by a signal leaves them behind; a later
// process of the same number then fails to start ("shm_open failed: File
// exists"). The number is this process's own now, so what bears it is stale.
inline void ForgetStaleFakeClockObjects() {
  const std::string pid = std::to_string(getpid());
  unlink(("/dev/shm/faketime_shm_" + pid).c_str());
  unlink(("/dev/shm/sem.faketime_sem_" + pid).c_str());
}

// Replaces the child with the program, on a clock that starts at the date
// given ("2014-05-23 12:00:00") or at the usual test date; never returns.
// SIGPIPE is at its default, as a shell starts a program, whatever the test
// runner set.
[[noreturn]] inline void ExecProgram(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::string& locale, const char* terminalType,
                                     const char* fakeDate = nullptr) {
  signal(SIGPIPE, SIG_DFL);
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argStore.size() + 1);
  for (std::string& arg : argStore) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> envStore = ChildEnvironment(locale, terminalType);
  SetFakeClock(envStore, fakeDate != nullptr ? fakeDate : kUsualTestDate);
  std::vector<char*> envp;
  envp.reserve(envStore.size() + 1);
  for (std::string& variable : envStore) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  ForgetStaleFakeClockObjects();
  execve(argStore.front().c_str(), argv.data(), envp.data());
  _exit(127);
}

// Appends what one read gives; false once the writer is gone.
inline bool AppendRead(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) {
    return false;
  }
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Reads what is there within the time left; false once the writer is gone.
inline bool ReadSome(int fd, std::string& into, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    throw std::runtime_error("the program took too long");
  }
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
    return true;
  }
  return AppendRead(fd, into);
}

// A child that outlives its output by seconds is killed, and fails.
inline int ExitStatusOf(pid_t child) {
  const std::optional<int> status = WaitForChild(child);
  if (!status) {
    throw std::runtime_error("the program did not end");
  }
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

struct ProgramResult {
  int exitStatus;
  std::string output;  // standard output and standard error, as written
};

inline void OpenPipe(int (&pipeFds)[2]) {
  if (pipe(pipeFds) != 0) {
    throw std::runtime_error("no pipe");
  }
}

// Holds programs back until it opens, so that several start at one moment.
class StartGate {
 public:
  StartGate() { OpenPipe(fds_); }
  ~StartGate() { Open(); }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // In a child process: waits until the gate opens.
  void PassInChild() const {
    close(fds_[1]);
    char byte;
    while (read(fds_[0], &byte, 1) > 0) {
    }
    close(fds_[0]);
  }
  void Open() {
    for (int& fd : fds_) {
      if (fd >= 0) {
        close(fd);
        fd = -1;
      }
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

// A program started with standard input from /dev/null and standard error
// into a pipe that the test reads while it runs, once the gate, if any,
// opens; standard output into the same pipe, or into the descriptor given.
class RedirectedRun {
 public:
  RedirectedRun(const std::string& program, const std::vector<std::string>& args,
                const std::string& locale = "C.UTF-8", const StartGate* gate = nullptr,
                int outputFd = -1, const char* fakeDate = nullptr) {
    int pipeFds[2];
    OpenPipe(pipeFds);
    RequireFakeClock();
    child_ = fork();
    if (child_ == 0) {
      if (gate != nullptr) {
        gate->PassInChild();
      }
      const int nothing = open("/dev/null", O_RDONLY);
      dup2(nothing, STDIN_FILENO);
      dup2(outputFd < 0 ? pipeFds[1] : outputFd, STDOUT_FILENO);
      dup2(pipeFds[1], STDERR_FILENO);
      close(pipeFds[0]);
      ExecProgram(program, args, locale, nullptr, fakeDate);
    }
    close(pipeFds[1]);
    output_ = pipeFds[0];
    deadline_ = std::chrono::steady_clock::now() + kProgramTimeLimit;
  }
  ~RedirectedRun() {
    if (output_ >= 0) {
      kill(child_, SIGKILL);
      WaitForChild(child_);
      close(output_);
    }
  }
  RedirectedRun(const RedirectedRun&) = delete;
  RedirectedRun& operator=(const RedirectedRun&) = delete;

  pid_t Pid() const { return child_; }
  // Reads until the output holds the text; false when the program ended first.
  bool ReadUntil(const std::string& text) {
    while (result_.output.find(text) == std::string::npos) {
      if (!ReadSome(output_, result_.output, deadline_)) {
        return false;
      }
    }
    return true;
  }
  // Reads the rest of the output and waits for the end of the program.
  ProgramResult Finish() {
    try {
      while (ReadSome(output_, result_.output, deadline_)) {
      }
    } catch (...) {
      kill(child_, SIGKILL);
      throw;
    }
    close(output_);
    output_ = -1;
    result_.exitStatus = ExitStatusOf(child_);
    return result_;
  }

 private:
  pid_t child_ = -1;
  int output_ = -1;
  std::chrono::steady_clock::time_point deadline_;
  ProgramResult result_{0, {}};
};

inline ProgramResult RunRedirected(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& locale = "C.UTF-8") {
  return RedirectedRun(program, args, locale).Finish();
}

// The same on a clock set to the date given ("2014-05-23 12:00:00").
inline ProgramResult RunRedirectedOn(const char* date, const std::string& program,
                                     const std::vector<std::string>& args) {
  return RedirectedRun(program, args, "C.UTF-8", nullptr, -1, date).Finish();
}

// Standard output into a pipe whose reader is gone before the program
// writes, as behind `| head -c10` once head has its bytes: every write to
// it fails. The result holds standard error only.
inline ProgramResult RunWithOutputReaderGone(const std::string& program,
                                             const std::vector<std::string>& args) {
  int outputFds[2];
  OpenPipe(outputFds);
  close(outputFds[0]);
  ProgramResult result = RedirectedRun(program, args, "C.UTF-8", nullptr, outputFds[1]).Finish();
  close(outputFds[1]);
  return result;
}

// Runs the program once for each command line, all started at one moment,
// and gives their results in the same order.
inline std::vector<ProgramResult> RunTogether(const std::string& program,
                                              const std::vector<std::vector<std::string>>& lines) {
  StartGate gate;
  std::vector<std::unique_ptr<RedirectedRun>> runs;
  runs.reserve(lines.size());
  for (const std::vector<std::string>& args : lines) {
    runs.push_back(std::make_unique<RedirectedRun>(program, args, "C.UTF-8", &gate));
  }
  gate.Open();
  std::vector<ProgramResult> results;
  results.reserve(runs.size());
  for (const auto& run : runs) {
    results.push_back(run->Finish());
  }
  return results;
}

// Reads what arrives within a short wait; false when nothing did.
inline bool ReadAvailable(int fd, std::string& into, int waitMilliseconds) {
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, waitMilliseconds) <= 0 || (watched.revents & POLLIN) == 0) {
    return false;
  }
  return AppendRead(fd, into);
}

// True when the writers of a pipe are gone and nothing is left to read.
inline bool AtEnd(int fd) {
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, 0) <= 0) {
    return false;
  }
  if ((watched.revents & POLLIN) != 0) {
    return false;
  }
  return (watched.revents & POLLHUP) != 0;
}

// What a program wrote to its standard output and to its standard error,
// apart, and its exit status.
struct StreamsResult {
  int exitStatus;
  std::string output;
  std::string error;
};

// Whose rights the program runs with: the test's, or, for a test that runs
// as root (as in CI), those of a user of no rights of his own (nobody), for
// whom permission bits count.
enum class RunAs { TheTest, AUserWithoutRights };

inline void DropRights(RunAs runAs) {
  constexpr uid_t kNobody = 65534;
  if (runAs == RunAs::AUserWithoutRights && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    _exit(126);
  }
}

// A program with standard input from the descriptor given (/dev/null when
// -1), which the test may hold open as a silent pipe or make a terminal, and
// standard output and standard error into pipes of their own.
inline StreamsResult RunWithStreams(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& locale = "C.UTF-8", int inputFd = -1,
                                    RunAs runAs = RunAs::TheTest) {
  int outputFds[2];
  int errorFds[2];
  OpenPipe(outputFds);
  OpenPipe(errorFds);
  RequireFakeClock();
  const pid_t child = fork();
  if (child == 0) {
    const int input = inputFd < 0 ? open("/dev/null", O_RDONLY) : inputFd;
    dup2(input, STDIN_FILENO);
    dup2(outputFds[1], STDOUT_FILENO);
    dup2(errorFds[1], STDERR_FILENO);
    close(outputFds[0]);
    close(errorFds[0]);
    DropRights(runAs);
    ExecProgram(program, args, locale, nullptr);
  }
  close(outputFds[1]);
  close(errorFds[1]);
  StreamsResult result{0, {}, {}};
  const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
  bool outputOpen = true;
  bool errorOpen = true;
  try {
    while (outputOpen || errorOpen) {
      if (outputOpen) {
        outputOpen = ReadAvailable(outputFds[0], result.output, 10) || !AtEnd(outputFds[0]);
      }
      if (errorOpen) {
        errorOpen = ReadAvailable(errorFds[0], result.error, 10) || !AtEnd(errorFds[0]);
      }
      if (std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("the program took too long");
      }
    }
  } catch (...) {
    kill(child, SIGKILL);
    ExitStatusOf(child);
    close(outputFds[0]);
    close(errorFds[0]);
    throw;
  }
  close(outputFds[0]);
  close(errorFds[0]);
  result.exitStatus = ExitStatusOf(child);
  return result;
}

// A shell with job control and one job, in a child that leads the session of
// a terminal: the program runs in a process group of its own in the
// terminal's foreground. When it stops, the shell takes the terminal back
// and says so on `stopped`; at a byte on `resumed` it gives the terminal
// back to the job and continues it, as fg does. Its exit status is the job's.
[[noreturn]] inline void RunAsShellJob(int stopped, int resumed, const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::string& locale, const char* terminalType) {
  std::signal(SIGTTOU, SIG_IGN);  // a shell gives the terminal away from the background
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    std::signal(SIGTTOU, SIG_DFL);
    ExecProgram(program, args, locale, terminalType);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) {
      _exit(126);
    }
    if (!WIFSTOPPED(status)) {
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    char word = 'S';
    if (write(stopped, &word, 1) != 1 || read(resumed, &word, 1) != 1) {
      _exit(125);
    }
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

enum class Launch { Alone, AsShellJob };

// A program on a pseudo-terminal of its own: its standard input, output and
// error. The test keeps the terminal's other side open to read its modes.
class TerminalSession {
 public:
  TerminalSession(const std::string& program, const std::vector<std::string>& args,
                  const std::string& locale = "C.UTF-8", const char* terminalType = kAnsiTerminal,
                  Launch launch = Launch::Alone) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || pipe(stopped_) != 0 ||
        pipe(resumed_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    const std::string slaveName = ptsname(master_);
    observer_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    initialModes_ = Modes();
    RequireFakeClock();
    child_ = fork();
    if (child_ == 0) {
      setsid();
      const int slave = open(slaveName.c_str(), O_RDWR);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(slave, STDERR_FILENO);
      close(master_);
      close(observer_);
      if (launch == Launch::AsShellJob) {
        RunAsShellJob(stopped_[1], resumed_[0], program, args, locale, terminalType);
      }
      ExecProgram(program, args, locale, terminalType);
    }
    close(stopped_[1]);
    close(resumed_[0]);
  }
  ~TerminalSession() {
    if (!ended_) {
      kill(child_, SIGKILL);
      WaitForChild(child_);
    }
    close(observer_);
    close(master_);
    close(stopped_[0]);
    close(resumed_[1]);
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Reads until the output holds the text; false when the program ended first.
  bool ReadUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
    while (output_.find(text) == std::string::npos) {
      if (!ReadAvailable(master_, output_, kWaitMilliseconds) && Ended()) {
        return output_.find(text) != std::string::npos;
      }
      CheckTime(deadline);
    }
    return true;
  }
  void Type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("cannot type");
    }
  }
  // A shell's job: waits until it has stopped; false when it ended first.
  bool WaitUntilStopped() {
    const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
    std::string word;
    while (word.empty()) {
      ReadAvailable(master_, output_, kWaitMilliseconds);
      if (!ReadAvailable(stopped_[0], word, 0) && Ended()) {
        return false;
      }
      CheckTime(deadline);
    }
    return true;
  }
  // A shell's stopped job: brings it back to the foreground.
  void Continue() {
    if (write(resumed_[1], "C", 1) != 1) {
      throw std::runtime_error("the shell is gone");
    }
  }
  // Waits for the end of the program, reads the rest, gives the exit status.
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
    while (!Ended()) {
      ReadAvailable(master_, output_, kWaitMilliseconds);
      CheckTime(deadline);
    }
    while (ReadAvailable(master_, output_, kWaitMilliseconds)) {
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(observer_, &modes);
    return modes;
  }
  const termios& InitialModes() const { return initialModes_; }
  const std::string& Output() const { return output_; }

 private:
  static constexpr int kWaitMilliseconds = 50;

  bool Ended() {
    if (!ended_ && waitpid(child_, &status_, WNOHANG) == child_) {
      ended_ = true;
    }
    return ended_;
  }
  static void CheckTime(std::chrono::steady_clock::time_point deadline) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the program took too long");
    }
  }

  int master_ = -1;
  int observer_ = -1;
  int stopped_[2] = {-1, -1};
  int resumed_[2] = {-1, -1};
  pid_t child_ = -1;
  bool ended_ = false;
  int status_ = 0;
  termios initialModes_{};
  std::string output_;
};

}  // namespace rosta::testing
