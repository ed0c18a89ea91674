// Arbitrary bytes as a packed nodelist, as an unpacker's listing and as a
// nodediff. As an archive, every member listed is read through the text
// reader to its end; one input in three is marked as an ARC and one as an
// ARJ archive, so that the unpacking programs list and unpack it (they must
// be installed: arc or nomarch, and arj). As a listing, the members are taken
// from it as from each program's output; as a diff, whose first line is a list's first line, that
// line is read for what it says of its list and the bytes are applied to a small list. Each outcome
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
#include <vector>

#include "platform/archive_reader.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/unpacker_listings.h"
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
        failure.type != failure_type::kFileNotFound &&
        failure.type != failure_type::kTooManyEntries &&
        failure.type != failure_type::kUnpackerTimedOut) {
      Fault("a member read failed otherwise than as a damaged archive", failure);
    }
  }
}

void ReadAsArchive(const std::string& archive) {
  const auto listing = rosta::platform::ListArchiveMembers(archive, kLocation);
  if (listing.state != rosta::platform::ArchiveState::Read && !listing.members.empty()) {
    std::fprintf(stderr, "packed list fault: members of an archive that could not be listed\n");
    std::abort();
  }
  for (std::size_t i = 0; i < listing.members.size() && i < kMembersRead; ++i) {
    ReadMember(archive, listing.members[i].name);
  }
}

// The members a listing gives are named in it, each by a name not empty.
void ReadAsListing(std::string_view listing) {
  for (const auto read : {rosta::platform::ArjListingMembers, rosta::platform::ArcListingMembers,
                          rosta::platform::NomarchListingMembers}) {
    for (const auto& member :
         read(listing).value_or(std::vector<rosta::platform::ListedMember>{})) {
      if (member.name.empty() || listing.find(member.name) == std::string_view::npos) {
        std::fprintf(stderr, "packed list fault: a member that is not named in the listing\n");
        std::abort();
      }
    }
  }
}

// The input as it is, or behind the first bytes of an ARC or an ARJ archive.
std::string MarkedAs(std::string_view input) {
  static constexpr std::string_view kMarks[] = {"", "\x1A\x08", "\x60\xEA"};
  const std::string_view mark =
      input.empty() ? "" : kMarks[static_cast<unsigned char>(input[0]) % 3];
  return std::string(mark) + std::string(input);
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
  static const ScratchFile inputFile("input");
  static const ScratchFile packedFile("packed");
  static const ScratchFile oldListFile("old");
  static const std::string oldList =
      oldListFile.Write(";A Day 1\r\nZone,1,Z,T,S,1-1,9600\r\n,1,N,T,S,1-2,9600\r\n;S\r\n");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string input = inputFile.Write(bytes);
  ReadAsArchive(packedFile.Write(MarkedAs(bytes)));
  ReadAsListing(bytes);
  ApplyAsNodediff(input, oldList);
  return 0;
}
