// The program's one exception: every step that can fail raises a Failure with
// the kind of failure and the fixed number of the step, and the error trap of
// the run decides what happens next.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace rosta {

using FailureType = std::int16_t;
using FailureLocation = std::int32_t;

struct Failure {
  // A constructor rather than an aggregate with a default: GCC 12 warns
  // falsely that the file of a failure in a table of cases may be used
  // uninitialised.
  Failure(FailureType failureType, FailureLocation failureLocation, std::string failedFile = {})
      : type(failureType), location(failureLocation), file(std::move(failedFile)) {}

  FailureType type;
  FailureLocation location;
  // The file the failing step worked on, in CP850 as it is on disk (or as
  // the program holds it when it does not exist); empty when none is known.
  std::string file;
  // What is wrong in words, where the kind's own words say too little
  // ("ADR takes a blank and a width: ADR 20"); empty otherwise.
  std::string reason = {};
  // The errno the host refused the step with; 0 when the step failed on its own.
  int hostError = 0;
};

// The kinds of failure. The numbers are those an operator knows from the
// error log; the last group are kinds of our own: those the host can report
// and a fault of the program itself.
namespace failure_type {
inline constexpr FailureType kImpossibleLength = 5;
inline constexpr FailureType kOutOfMemory = 7;
inline constexpr FailureType kFileNotFound = 53;
inline constexpr FailureType kDiskFull = 61;
inline constexpr FailureType kReadPastEnd = 62;
inline constexpr FailureType kBadFileName = 64;
inline constexpr FailureType kTooManyFiles = 67;
inline constexpr FailureType kNoSuchDrive = 68;
inline constexpr FailureType kWriteProtected = 70;
inline constexpr FailureType kDriveNotReady = 71;
inline constexpr FailureType kCrossDeviceRename = 74;
inline constexpr FailureType kAccessDenied = 75;
inline constexpr FailureType kPathNotFound = 76;
// Kinds of our own.
inline constexpr FailureType kDeviceError = 57;     // EIO: the device failed
inline constexpr FailureType kFileInUse = 80;       // EBUSY, ETXTBSY
inline constexpr FailureType kTooManyLinks = 81;    // ELOOP, EMLINK
inline constexpr FailureType kOtherHostError = 51;  // any errno not named above
// An archive that cannot be read on: damaged, cut short, or a member that
// unpacks to more than any nodelist.
inline constexpr FailureType kDamagedArchive = 83;
// A nodediff whose commands are malformed or do not fit the list it applies to.
inline constexpr FailureType kBadNodediff = 84;
// libarchive, which reads packed lists, cannot be loaded.
inline constexpr FailureType kArchiveLibraryMissing = 85;
// The reader of the report, a pipe or the standard output, went away before
// it was written whole (EPIPE), as behind `| head -1`: the run ends quietly.
inline constexpr FailureType kReaderGone = 86;
// An archive with more entries than any nodelist archive holds.
inline constexpr FailureType kTooManyEntries = 87;
// A pipe or FIFO to be written that no process reads.
inline constexpr FailureType kNoReader = 88;
// A name that leads to something other than a regular file (a FIFO, a
// socket) where only a file will do.
inline constexpr FailureType kNotRegularFile = 90;
// A list that grows larger than any nodelist as nodediffs are applied.
inline constexpr FailureType kListTooLarge = 91;
// A program that unpacks an archive (arj, arc, nomarch) did not end within
// its time bound, and was killed.
inline constexpr FailureType kUnpackerTimedOut = 92;
// An unexpected fault of the program: a standard exception other than memory
// running out (std::invalid_argument, std::length_error, ...).
inline constexpr FailureType kProgramFault = 82;
}  // namespace failure_type

[[noreturn]] inline void Raise(FailureType type, FailureLocation location, std::string file = {}) {
  throw Failure{type, location, std::move(file)};
}

}  // namespace rosta
