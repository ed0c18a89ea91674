#include "convert/modem_speed.h"

#include <array>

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

const SpeedRow* FindSpeedRow(std::string_view field) {
  // Most flags of a real nodelist are not in the table: the first character
  // turns them away before any full comparison.
  for (const SpeedRow& row : kSpeedTable) {
    if (row.field.size() == field.size() && row.field.front() == field.front() &&
        row.field == field) {
      return &row;
    }
  }
  return nullptr;
}

std::string_view ShownSpeed(int speed) {
  for (const SpeedText& shown : kSpeedTexts) {
    if (shown.speed == speed) {
      return shown.text;
    }
  }
  return {};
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

}  // namespace

ModemSpeed DeriveSpeed(std::string_view remainder) {
  ModemSpeed result;
  int speed = 0;  // no speed yet, which counts as 0
  // An empty remainder holds no field; otherwise the text after the last
  // comma is a field too, even when empty.
  bool fieldsLeft = !remainder.empty();
  while (fieldsLeft) {
    const std::size_t comma = remainder.find(',');
    fieldsLeft = comma != std::string_view::npos;
    const std::string_view field = remainder.substr(0, comma);
    if (const SpeedRow* row = FindSpeedRow(field)) {
      ApplySpeedRow(*row, speed, result);
    }
    remainder.remove_prefix(fieldsLeft ? comma + 1 : remainder.size());
  }
  result.speed = ShownSpeed(speed);
  return result;
}

}  // namespace rosta::convert
