# Sourced by the package tests: on_test_date runs a command on a clock that
# starts at the tests' own date (libfaketime preloaded, as the end-to-end
# tests run their programs), so that the day-number rule of the examples'
# series gives the same pair on every day of the year. The last day of a
# year makes every day number from 1 to 366 this year's.
fake_clock_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
if [ ! -r "$fake_clock_library" ]; then
  echo "libfaketime is not installed ($fake_clock_library): install the faketime package" >&2
  exit 1
fi

# libfaketime names its semaphore and shared memory after the process that
# loads it, and a program killed by a signal leaves them behind, so that a
# later process of that number fails to start: the command is run by a shell
# that removes what bears its own number, then becomes the command.
on_test_date() {
  LD_PRELOAD=$fake_clock_library FAKETIME='@2026-12-31 12:00:00' FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    env -u LD_PRELOAD sh -c 'rm -f "/dev/shm/faketime_shm_$$" "/dev/shm/sem.faketime_sem_$$"
      LD_PRELOAD=$0 exec "$@"' "$fake_clock_library" "$@"
}
