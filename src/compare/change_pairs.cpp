#include "compare/change_pairs.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compare/line_blocks.h"
#include "model/carried_address.h"
#include "model/listing_details.h"
#include "platform/console.h"
#include "util/failure_locations.h"

namespace rosta::compare {

namespace {

// The address a work file's line carries, before the details it may carry
// for the JSON Lines report.
std::string_view CarriedAddressOf(std::string_view line) {
  return model::SplitCarriedAddress(model::SplitDetails(line).line).address;
}

// The lines of a block by address. The entries of one address are handed out
// one at a time, in ascending order, each once.
class AddressIndex {
 public:
  AddressIndex() {
    addresses_.reserve(model::BlockCapacity + 1);
    taken_.reserve(model::BlockCapacity + 1);
    order_.reserve(model::BlockCapacity);
    nextOfGroup_.reserve(model::BlockCapacity);
  }

  // The addresses are views into the block, which must stay as it is while
  // the index is used.
  void Build(const model::BlockTable& block, int count) {
    addresses_.assign(static_cast<std::size_t>(count) + 1, {});
    taken_.assign(static_cast<std::size_t>(count) + 1, false);
    order_.clear();
    for (int entry = 1; entry <= count; ++entry) {
      addresses_[entry] = CarriedAddressOf(block[entry]);
      if (!addresses_[entry].empty()) {
        order_.push_back(entry);
      }
    }
    std::sort(order_.begin(), order_.end(), [this](int left, int right) {
      return std::tie(addresses_[left], left) < std::tie(addresses_[right], right);
    });
    // Only the first slot of each group is read: its group's next slot.
    nextOfGroup_.resize(order_.size());
    for (std::size_t slot = 0; slot < order_.size(); ++slot) {
      nextOfGroup_[slot] = slot;
    }
  }

  // The first entry of the address not yet taken, now taken; 0 when none is
  // left.
  int Take(std::string_view address) {
    if (address.empty()) {
      return 0;
    }
    const auto group = std::lower_bound(
        order_.begin(), order_.end(), address,
        [this](int entry, std::string_view text) { return addresses_[entry] < text; });
    if (group == order_.end() || addresses_[*group] != address) {
      return 0;
    }
    std::size_t& next = nextOfGroup_[static_cast<std::size_t>(group - order_.begin())];
    if (next == order_.size() || addresses_[order_[next]] != address) {
      return 0;
    }
    const int entry = order_[next++];
    taken_[entry] = true;
    return entry;
  }

  bool IsTaken(int entry) const { return taken_[entry]; }

 private:
  std::vector<std::string_view> addresses_;  // by entry; empty for a line without one
  std::vector<bool> taken_;                  // by entry
  std::vector<int> order_;                   // the entries with an address, by address
  std::vector<std::size_t> nextOfGroup_;     // by slot of order_
};

struct Pairing {
  explicit Pairing(model::RunContext& context) : run(context) {}

  model::RunContext& run;
  AddressIndex index;
  std::string line;   // a line of the previous listing being read
  std::string shown;  // a line as the report shows it, with its details
};

// A line as the report shows it, or as the next block must read it.
enum class Kept { Carrying, Shown };

// Shown, a line keeps the details it carries and loses its address.
void WriteLineAs(Pairing& p, platform::TextWriter& file, std::string_view line, Kept kept,
                 FailureLocation location) {
  if (kept == Kept::Carrying) {
    file.WriteLine(line, location);
    return;
  }
  const model::DetailedLine detailed = model::SplitDetails(line);
  const std::string_view text = model::SplitCarriedAddress(detailed.line).text;
  if (detailed.details.empty()) {
    file.WriteLine(text, location);
    return;
  }
  p.shown.assign(text);
  model::AttachDetails(p.shown, detailed.details);
  file.WriteLine(p.shown, location);
}

// Reads what is left of the previous listing past the block: a line whose
// address a line of the block still waits for becomes that line's partner in
// BlockB; the others go on to TEMP05.WRK, which then takes TEMP02.WRK's
// place, as the report shows them after the last block.
void TakePartners(Pairing& p, Kept kept) {
  platform::TextReader gone(kSecondWorkFile, loc::kOpenSecondForPairing, platform::Links::Refused);
  platform::TextWriter goneLeft(kSecondScratchFile, platform::WriteMode::CreateNew,
                                loc::kCreateSecondPairingScratch);
  while (gone.ReadLine(p.line, loc::kReadSecondForPairing)) {
    if (const int entry = p.index.Take(CarriedAddressOf(p.line)); entry != 0) {
      std::swap(p.run.blockB[entry], p.line);
    } else {
      WriteLineAs(p, goneLeft, p.line, kept, loc::kWriteSecondAfterPairing);
    }
  }
  goneLeft.Close(loc::kReplaceSecondAfterPairing);
  gone.Close(loc::kReplaceSecondAfterPairing);
  platform::DeleteFile(kSecondWorkFile, loc::kReplaceSecondAfterPairing);
  platform::RenameFile(kSecondScratchFile, kSecondWorkFile, loc::kReplaceSecondAfterPairing);
}

// The block's pairs in its order, each the previous line over the new one;
// its lines left unpaired go on to TEMP04.WRK.
void WriteBlockResults(Pairing& p, int count, platform::TextWriter& changed,
                       platform::TextWriter& newLeft) {
  for (int entry = 1; entry <= count; ++entry) {
    if (p.index.IsTaken(entry)) {
      WriteLineAs(p, changed, p.run.blockB[entry], Kept::Shown, loc::kWriteChangedLine);
      WriteLineAs(p, changed, p.run.blockA[entry], Kept::Shown, loc::kWriteChangedLine);
      p.run.state.counts.Pair();
    } else {
      WriteLineAs(p, newLeft, p.run.blockA[entry], Kept::Shown, loc::kWriteFirstAfterPairing);
    }
  }
  ClearBlock(p.run.blockA);
  ClearBlock(p.run.blockB);
}

}  // namespace

bool ListsChangedSystems(const model::RunOptions& options) {
  return model::CarriesAddresses(options);
}

void PairChangedSystems(model::RunContext& run) {
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgPairingChangedSystems));
  Pairing pairing(run);
  platform::TextReader newLines(kFirstWorkFile, loc::kOpenFirstForPairing,
                                platform::Links::Refused);
  platform::TextWriter changed(kChangedWorkFile, platform::WriteMode::CreateNew,
                               loc::kCreateChangedWorkFile);
  platform::TextWriter newLeft(kFirstScratchFile, platform::WriteMode::CreateNew,
                               loc::kCreateFirstPairingScratch);
  // The last block, even an empty one, writes what is left of the previous
  // listing as the report shows it.
  for (bool lastBlock = false; !lastBlock;) {
    const int count =
        FillBlock(newLines, run.blockA, model::BlockCapacity, loc::kReadFirstForPairing);
    lastBlock = count < model::BlockCapacity;
    pairing.index.Build(run.blockA, count);
    TakePartners(pairing, lastBlock ? Kept::Shown : Kept::Carrying);
    WriteBlockResults(pairing, count, changed, newLeft);
  }
  changed.Close(loc::kReplaceFirstAfterPairing);
  newLeft.Close(loc::kReplaceFirstAfterPairing);
  newLines.Close(loc::kReplaceFirstAfterPairing);
  platform::DeleteFile(kFirstWorkFile, loc::kReplaceFirstAfterPairing);
  platform::RenameFile(kFirstScratchFile, kFirstWorkFile, loc::kReplaceFirstAfterPairing);
}

}  // namespace rosta::compare
