// Arbitrary bytes as a packed nodelist, as an unpacker's listing and as a
// nodediff. As an archive (ARC and ARJ ones through their unpacking
// programs), every member named is read through the text reader to its end;
// as a listing, the names are taken from it as from a program's output; as a
// diff, whose first line is a list's first line, that line is read for what
// it says of its list and the bytes are applied to a small list. Each outcome
// must be an answer or a Failure of the reader's own kind (a damaged archive, a member that is not
// there, a bad nodediff); anything else, or a crash, stops the fuzzer.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/archive_reader.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/unpacker.h"
#include "scratch_file.h"
#include "util/nodediff.h"
#include "util/nodelist_header.h"

namespace {

using rosta::Failure;
namespace failure_type = rosta::failure_type;

constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kMembersRead = 8;
constexpr rosta::FailureLocation kLocation = 1;

[[noreturn]] void Fault(const char* what, const Failure& failure) {
  std::fprintf(stderr, "packed list fault: %s (type %d at %d)\n", what, failure.type,
               failure.location);
  std::abort();
}

void ReadMember(const std::string& archive, const std::string& member) {
  try {
    rosta::platform::TextReader reader(rosta::platform::TextSource{archive, member}, kLocation);
    std::string line;
    while (reader.ReadLineWithin(line, kMaxLine, kLocation) != rosta::platform::LineRead::End) {
    }
    reader.Close(kLocation);
  } catch (const Failure& failure) {
    if (failure.type != failure_type::kDamagedArchive &&
        failure.type != failure_type::kFileNotFound) {
      Fault("a member read failed otherwise than as a damaged archive", failure);
    }
  }
}

void ReadAsArchive(const std::string& archive) {
  const auto listing = rosta::platform::ListArchive(
      archive, [](std::string_view) { return true; }, kLocation);
  for (std::size_t i = 0; i < listing.names.size() && i < kMembersRead; ++i) {
    ReadMember(archive, listing.names[i]);
  }
}

// The names a listing offers are words of it, each once.
void ReadAsListing(std::string_view listing) {
  const auto names = rosta::platform::ListedNames(
      listing, [](std::string_view word) { return word.find('.') != std::string_view::npos; });
  for (const std::string& name : names) {
    if (name.empty() || listing.find(name) == std::string_view::npos) {
      std::fprintf(stderr, "packed list fault: a listed name that is no word of the listing\n");
      std::abort();
    }
  }
}

// A first line says at most a day number of three digits, and a CRC of
// digits alone, with no zero before them.
void ReadFirstLine(std::string_view firstLine) {
  const rosta::util::NodelistHeader header = rosta::util::ReadNodelistHeader(firstLine);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if ((header.dayNumber && (*header.dayNumber < 0 || *header.dayNumber > 999)) ||
      (header.crc && (header.crc->digits.empty() ||
                      !std::all_of(header.crc->digits.begin(), header.crc->digits.end(), isDigit) ||
                      (header.crc->digits.size() > 1 && header.crc->digits.front() == '0')))) {
    std::fprintf(stderr, "first line fault: a number beyond its digits\n");
    std::abort();
  }
}

void ApplyAsNodediff(const std::string& diffName, const std::string& oldName) {
  try {
    rosta::platform::TextReader diff(diffName, kLocation);
    std::string firstLine;
    diff.ReadLineWithin(firstLine, kMaxLine, kLocation);
    ReadFirstLine(firstLine);
    rosta::util::FirstLineMade(diff, firstLine, kMaxLine, kLocation);
    rosta::platform::TextReader again(diffName, kLocation);
    again.ReadLineWithin(firstLine, kMaxLine, kLocation);
    rosta::platform::TextReader oldList(oldName, kLocation);
    rosta::platform::TextWriter made("/dev/null", rosta::platform::WriteMode::Append, kLocation);
    rosta::util::ApplyNodediff(oldList, again, made, kMaxLine, rosta::platform::kMaxMemberSize,
                               kLocation);
  } catch (const Failure& failure) {
    if (failure.type != failure_type::kBadNodediff) {
      Fault("a diff failed otherwise than as a bad nodediff", failure);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile inputFile("packed");
  static const ScratchFile oldListFile("old");
  static const std::string oldList =
      oldListFile.Write(";A Day 1\r\nZone,1,Z,T,S,1-1,9600\r\n,1,N,T,S,1-2,9600\r\n;S\r\n");
  const std::string input =
      inputFile.Write(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadAsArchive(input);
  ReadAsListing(std::string_view(reinterpret_cast<const char*>(data), size));
  ApplyAsNodediff(input, oldList);
  return 0;
}
