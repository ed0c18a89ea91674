#include "convert/modem_speed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace rosta::convert {
namespace {

enum class Effect { kOutright, kCandidate, kFax, kQwk, kPlk };

struct SpeedRow {
  std::string_view field;
  Effect effect;
  int speed;  // bits per second, for the speed rows
};

constexpr std::array kSpeedTable{
    SpeedRow{"1200", Effect::kOutright, 1200},
    SpeedRow{"2400", Effect::kOutright, 2400},
    SpeedRow{"4800", Effect::kOutright, 4800},
    SpeedRow{"9600", Effect::kCandidate, 9600},
    SpeedRow{"V32", Effect::kCandidate, 9600},
    SpeedRow{"HST", Effect::kCandidate, 16800},
    SpeedRow{"H14", Effect::kCandidate, 16800},
    SpeedRow{"V32B", Effect::kCandidate, 14400},
    SpeedRow{"V32b", Effect::kCandidate, 14400},
    SpeedRow{"H16", Effect::kCandidate, 16800},
    SpeedRow{"H96", Effect::kCandidate, 9600},
    SpeedRow{"ZYX", Effect::kCandidate, 19200},
    SpeedRow{"VFC", Effect::kCandidate, 28800},
    SpeedRow{"V34", Effect::kCandidate, 28800},
    SpeedRow{"FAX", Effect::kFax, 0},
    SpeedRow{"UFAX", Effect::kFax, 0},
    SpeedRow{"UQWK", Effect::kQwk, 0},
    SpeedRow{"UPLK", Effect::kPlk, 0},
    SpeedRow{"PEP", Effect::kCandidate, 19200},
    SpeedRow{"CSP", Effect::kCandidate, 14400},
    SpeedRow{"V32T", Effect::kCandidate, 21600},
    SpeedRow{"V32t", Effect::kCandidate, 21600},
    SpeedRow{"V34+", Effect::kCandidate, 33600},
    SpeedRow{"UV34+", Effect::kCandidate, 33600},
};

struct SpeedText {
  int speed;
  std::string_view text;
};

// Speeds above 9999 are shown in thousands, so every speed takes four
// characters.
constexpr std::array kSpeedTexts{
    SpeedText{1200, "1200"},  SpeedText{2400, "2400"},  SpeedText{4800, "4800"},
    SpeedText{9600, "9600"},  SpeedText{14400, "14.4"}, SpeedText{16800, "16.8"},
    SpeedText{19200, "19.2"}, SpeedText{21600, "21.6"}, SpeedText{28800, "28.8"},
    SpeedText{33600, "33.6"},
};

// A field of up to seven bytes as one number: its length above its bytes,
// which are read in order. Two such fields have the same key exactly when they
// are equal, so one integer comparison stands for a whole, exact,
// case-sensitive one.
constexpr std::uint64_t FieldKey(std::size_t length, std::uint64_t bytes) {
  return static_cast<std::uint64_t>(length) << (8 * length) | bytes;
}

constexpr std::uint64_t AddByte(std::uint64_t bytes, char c) {
  return bytes << 8 | static_cast<unsigned char>(c);
}

constexpr std::uint64_t FieldKey(std::string_view field) {
  std::uint64_t bytes = 0;
  for (const char c : field) {
    bytes = AddByte(bytes, c);
  }
  return FieldKey(field.size(), bytes);
}

constexpr std::size_t kShortestField = std::ranges::min(kSpeedTable, {}, [](const SpeedRow& row) {
                                         return row.field.size();
                                       }).field.size();
constexpr std::size_t kLongestField = std::ranges::max(kSpeedTable, {}, [](const SpeedRow& row) {
                                        return row.field.size();
                                      }).field.size();
static_assert(kShortestField > 0 && kLongestField < 8, "every field of the table has a key");

// The rows in a table of 64 slots, each in the slot its key multiplied by
// kMultiplier gives (a multiplier found at compile time under which no two
// rows share a slot): a field is found, or turned away, with one lookup and
// one integer comparison, without any branch on its characters.
constexpr int kSlotBits = 6;

struct Slot {
  std::uint64_t key = 0;  // 0: no row (every key holds a length of at least 1)
  std::uint8_t row = 0;   // index into kSpeedTable
};

constexpr std::size_t SlotOf(std::uint64_t key, std::uint64_t multiplier) {
  return static_cast<std::size_t>((key * multiplier) >> (64 - kSlotBits));
}

constexpr bool SpreadsTheRows(std::uint64_t multiplier) {
  std::array<bool, std::size_t{1} << kSlotBits> taken{};
  for (const SpeedRow& row : kSpeedTable) {
    const std::size_t slot = SlotOf(FieldKey(row.field), multiplier);
    if (taken[slot]) {
      return false;
    }
    taken[slot] = true;
  }
  return true;
}

constexpr std::uint64_t kMultiplier = [] {
  std::uint64_t multiplier = 0x9E3779B97F4A7C15u;  // odd, its bits well mixed
  while (!SpreadsTheRows(multiplier)) {
    multiplier += 0x6A09E667F3BCC908u;  // even, so the multiplier stays odd
  }
  return multiplier;
}();

constexpr auto kSlots = [] {
  std::array<Slot, std::size_t{1} << kSlotBits> slots{};
  for (std::size_t i = 0; i < kSpeedTable.size(); ++i) {
    const std::uint64_t key = FieldKey(kSpeedTable[i].field);
    slots[SlotOf(key, kMultiplier)] = Slot{key, static_cast<std::uint8_t>(i)};
  }
  return slots;
}();

// A field given by its length and its last bytes (AddByte).
const SpeedRow* FindSpeedRow(std::size_t length, std::uint64_t bytes) {
  // Most flags of a real nodelist (XA, CM, INA:host) are turned away by their
  // length alone.
  if (length < kShortestField || length > kLongestField) {
    return nullptr;
  }
  const std::uint64_t key = FieldKey(length, bytes);
  const Slot& slot = kSlots[SlotOf(key, kMultiplier)];
  return slot.key == key ? &kSpeedTable[slot.row] : nullptr;
}

const SpeedRow* FindSpeedRow(std::string_view field) {
  if (field.size() < kShortestField || field.size() > kLongestField) {
    return nullptr;
  }
  std::uint64_t bytes = 0;
  for (const char c : field) {
    bytes = AddByte(bytes, c);
  }
  return FindSpeedRow(field.size(), bytes);
}

std::string_view ShownSpeed(int speed) {
  for (const SpeedText& shown : kSpeedTexts) {
    if (shown.speed == speed) {
      return shown.text;
    }
  }
  return {};
}

std::uint8_t ServiceFlagBit(Effect effect) {
  switch (effect) {
    case Effect::kFax:
      return ServiceFlags::kFax;
    case Effect::kQwk:
      return ServiceFlags::kQwk;
    case Effect::kPlk:
      return ServiceFlags::kPlk;
    case Effect::kOutright:
    case Effect::kCandidate:
      break;
  }
  return 0;
}

void ApplySpeedRow(const SpeedRow& row, int& speed, ModemSpeed& result) {
  switch (row.effect) {
    case Effect::kOutright:
      speed = row.speed;
      break;
    case Effect::kCandidate:
      speed = speed > row.speed ? speed : row.speed;
      break;
    case Effect::kFax:
      result.fax = true;
      break;
    case Effect::kQwk:
      result.qwk = true;
      break;
    case Effect::kPlk:
      result.plk = true;
      break;
  }
}

constexpr bool SetsAServiceFlag(const SpeedRow& row) {
  return row.effect == Effect::kFax || row.effect == Effect::kQwk || row.effect == Effect::kPlk;
}

// The different last bytes of the rows that set a service flag (X and K), in
// the table's order. The scan marks them: only a field that ends in one of
// them can be such a row, and few do.
struct LastBytes {
  std::array<char, kSpeedTable.size()> bytes{};
  std::size_t count = 0;
};

constexpr LastBytes kServiceFlagLastBytes = [] {
  LastBytes last;
  for (const SpeedRow& row : kSpeedTable) {
    const auto known = last.bytes.begin() + static_cast<std::ptrdiff_t>(last.count);
    if (SetsAServiceFlag(row) && std::find(last.bytes.begin(), known, row.field.back()) == known) {
      last.bytes[last.count++] = row.field.back();
    }
  }
  return last;
}();
static_assert(kServiceFlagLastBytes.count == 2, "the scan marks two chosen bytes");

constexpr ChosenBytes kServiceFlagEnds{kServiceFlagLastBytes.bytes[0],
                                       kServiceFlagLastBytes.bytes[1]};

constexpr std::size_t kLongestServiceFlag =
    std::ranges::max(kSpeedTable, {}, [](const SpeedRow& row) {
      return SetsAServiceFlag(row) ? row.field.size() : 0;
    }).field.size();

// The field whose last byte lies just before `end`: found by looking back for
// the comma before it, no further than the longest service flag.
void ReadFlagEndingAt(std::string_view flags, std::size_t end, ServiceFlags& result) {
  for (std::size_t length = 1; length <= std::min(end, kLongestServiceFlag); ++length) {
    if (length == end || flags[end - length - 1] == ',') {
      const SpeedRow* row = FindSpeedRow(flags.substr(end - length, length));
      if (row != nullptr) {
        result.bits |= ServiceFlagBit(row->effect);
      }
      return;
    }
  }
}

}  // namespace

ChosenBytes ServiceFlagEnds() {
  return kServiceFlagEnds;
}

ServiceFlags ReadServiceFlags(FieldScan& remainder) {
  ServiceFlags result;
  const std::string_view flags = remainder.Rest();
  remainder.ForEachChosenFieldEnd(
      [&](std::size_t last) { ReadFlagEndingAt(flags, last + 1, result); });
  return result;
}

ModemSpeed DeriveSpeed(std::string_view remainder) {
  ModemSpeed result;
  int speed = 0;  // no speed yet, which counts as 0
  const auto examine = [&](std::size_t length, std::uint64_t bytes) {
    if (const SpeedRow* row = FindSpeedRow(length, bytes)) {
      ApplySpeedRow(*row, speed, result);
    }
  };
  // One pass over the remainder: each byte joins the number of its field, and
  // a comma ends the field. The bytes of a field too long for the table may
  // overflow the number; its length alone turns it away.
  std::size_t length = 0;
  std::uint64_t bytes = 0;
  for (const char c : remainder) {
    if (c == ',') {
      examine(length, bytes);
      length = 0;
      bytes = 0;
    } else {
      bytes = AddByte(bytes, c);
      ++length;
    }
  }
  // An empty remainder holds no field; otherwise the text after the last
  // comma is a field too, even when empty.
  if (!remainder.empty()) {
    examine(length, bytes);
  }
  result.speed = ShownSpeed(speed);
  return result;
}

}  // namespace rosta::convert
