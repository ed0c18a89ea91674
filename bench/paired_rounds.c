/* Times commands in paired rounds: every round runs each command once, in an
 * order that turns from round to round, so that the load of a shared machine
 * falls on all of them alike. Each command is started by posix_spawn (no
 * interpreter and no shell in the timed span) and waited for by wait4, which
 * gives its processor times and its peak resident set. The timer runs on
 * the processors it was given (taskset), and so do the commands.
 *
 *     paired_rounds DIR ROUNDS NAME=COMMAND [NAME=COMMAND ...]
 *
 * Commands run in DIR with their output to /dev/null; a command is split at
 * blanks, unless it holds a shell's metacharacters, when /bin/sh runs it. A
 * command whose name starts with "rosta" has REPORT.TXT removed before each
 * run. Exit statuses are not looked at (diff exits 1). One warm-up round is
 * not counted.
 *
 * Output, one tab-separated line per command: name, median seconds, median
 * of the rounds' own ratios to the first command (the reference), the
 * ratios' first and third quartile (the spread), median user and system
 * milliseconds, and the largest peak resident set in KiB. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

enum { kMaxWords = 64 };

struct Command {
  const char *name;
  char *argv[kMaxWords + 1];
  double *seconds;
  double *user;
  double *system;
  long peakKib;
};

static void Fail(const char *what) {
  fprintf(stderr, "paired_rounds: %s: %s\n", what, strerror(errno));
  exit(2);
}

static void Split(struct Command *command, char *text) {
  if (strpbrk(text, ";|&<>'\"$") != NULL) {
    command->argv[0] = "/bin/sh";
    command->argv[1] = "-c";
    command->argv[2] = text;
    command->argv[3] = NULL;
    return;
  }
  int words = 0;
  for (char *word = strtok(text, " "); word != NULL; word = strtok(NULL, " ")) {
    if (words == kMaxWords) {
      fprintf(stderr, "paired_rounds: a command of more than %d words\n", kMaxWords);
      exit(2);
    }
    command->argv[words++] = word;
  }
  command->argv[words] = NULL;
}

static double Seconds(struct timeval time) { return (double)time.tv_sec + time.tv_usec / 1e6; }

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + now.tv_nsec / 1e9;
}

/* Runs a command once; its wall time, processor times and peak memory. */
static void RunOnce(struct Command *command, int round) {
  if (strncmp(command->name, "rosta", 5) == 0 && unlink("REPORT.TXT") != 0 && errno != ENOENT) {
    Fail("REPORT.TXT");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t child;
  const int error = posix_spawnp(&child, command->argv[0], &actions, NULL, command->argv, environ);
  if (error != 0) {
    errno = error;
    Fail(command->argv[0]);
  }
  int status;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) {
    Fail("wait4");
  }
  const double end = Now();
  posix_spawn_file_actions_destroy(&actions);
  if (round < 0) {
    return;  /* the warm-up */
  }
  command->seconds[round] = end - start;
  command->user[round] = Seconds(usage.ru_utime);
  command->system[round] = Seconds(usage.ru_stime);
  if (usage.ru_maxrss > command->peakKib) {
    command->peakKib = usage.ru_maxrss;
  }
}

static int Ascending(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

/* The value at a fraction of the sorted values, between the two nearest. */
static double Quantile(double *values, int count, double fraction) {
  qsort(values, (size_t)count, sizeof *values, Ascending);
  const double at = fraction * (count - 1);
  const int below = (int)at;
  const int above = below + 1 < count ? below + 1 : below;
  return values[below] + (values[above] - values[below]) * (at - below);
}

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: paired_rounds DIR ROUNDS NAME=COMMAND [NAME=COMMAND ...]\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    Fail(argv[1]);
  }
  const int rounds = atoi(argv[2]);
  const int count = argc - 3;
  if (rounds < 1) {
    fprintf(stderr, "paired_rounds: ROUNDS must be at least 1\n");
    return 2;
  }
  struct Command *commands = calloc((size_t)count, sizeof *commands);
  double *ratios = calloc((size_t)rounds, sizeof *ratios);
  if (commands == NULL || ratios == NULL) {
    Fail("memory");
  }
  for (int i = 0; i < count; ++i) {
    char *equals = strchr(argv[i + 3], '=');
    if (equals == NULL) {
      fprintf(stderr, "paired_rounds: %s is no NAME=COMMAND\n", argv[i + 3]);
      return 2;
    }
    *equals = '\0';
    commands[i].name = argv[i + 3];
    Split(&commands[i], equals + 1);
    commands[i].seconds = calloc((size_t)rounds, sizeof(double));
    commands[i].user = calloc((size_t)rounds, sizeof(double));
    commands[i].system = calloc((size_t)rounds, sizeof(double));
    if (commands[i].seconds == NULL || commands[i].user == NULL || commands[i].system == NULL) {
      Fail("memory");
    }
  }
  for (int i = 0; i < count; ++i) {
    RunOnce(&commands[i], -1);
  }
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < count; ++k) {
      RunOnce(&commands[(round + k) % count], round);
    }
  }
  for (int i = 0; i < count; ++i) {
    struct Command *command = &commands[i];
    for (int round = 0; round < rounds; ++round) {
      ratios[round] = command->seconds[round] / commands[0].seconds[round];
    }
    const double ratio = Quantile(ratios, rounds, 0.5);
    const double lower = Quantile(ratios, rounds, 0.25);
    const double upper = Quantile(ratios, rounds, 0.75);
    printf("%s\t%.5f\t%.3f\t%.3f-%.3f\t%.2f\t%.2f\t%ld\n", command->name,
           Quantile(command->seconds, rounds, 0.5), ratio, lower, upper,
           1000 * Quantile(command->user, rounds, 0.5),
           1000 * Quantile(command->system, rounds, 0.5), command->peakKib);
  }
  return 0;
}
