/*
 * Turns the fields of a nodelist line into listed text and addresses, each sized before its
 * characters are written in place. EntryAddress keeps one address in room_: PlaceNet lays down the
 * whole of it, and PlacePoint rewrites only what follows the node.
 */
#include "convert/fields.h"

#include <algorithm>

namespace rosta::convert {

namespace {

// One branch-free pass that the compiler can widen to many bytes at a time.
template <bool kBlankQuotes>
void CopyListedCharacters(char* out, std::string_view field) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    const bool blank = c == '_' || (kBlankQuotes && c == '"');
    out[i] = blank ? ' ' : c;
  }
}

char* CopyText(char* out, std::string_view text) {
  return std::copy(text.begin(), text.end(), out);
}

// Writes the field's size in characters at `out`.
void CopyFieldText(char* out, std::string_view field, Quotes quotes) {
  if (quotes == Quotes::kBlank) {
    CopyListedCharacters<true>(out, field);
  } else {
    CopyListedCharacters<false>(out, field);
  }
}

}  // namespace

void AppendFieldText(std::string& out, std::string_view field, Quotes quotes) {
  // Kept as an offset, since the resize may move the characters.
  const std::size_t start = out.size();
  out.resize(start + field.size());
  CopyFieldText(out.data() + start, field, quotes);
}

void AssignFieldText(std::string& text, std::string_view field) {
  text.clear();
  AppendFieldText(text, field);
}

// The views must not point into `address`, which is resized before they are read. For 2, 280, 464
// and 1 the size is 1 + 3 + 3 + 2 + 2 = 11, "2:280/464.1".
void ComposeAddress(std::string& address, std::string_view zone, std::string_view net,
                    std::string_view node, std::string_view point) {
  const bool pointed = point != "0";
  address.resize(zone.size() + net.size() + node.size() + 2 + (pointed ? point.size() + 1 : 0));
  char* out = CopyText(address.data(), zone);
  *out++ = ':';
  out = CopyText(out, net);
  *out++ = '/';
  out = CopyText(out, node);
  if (pointed) {
    *out++ = '.';
    CopyText(out, point);
  }
}

void EntryAddress::Grow(std::size_t length) {
  // Resizing keeps the zone and net already written; doubling makes the next growth rarer.
  room_.resize(2 * length);
}

void EntryAddress::PlaceNet(std::string_view zone, std::string_view net, std::string_view node) {
  ComposeAddress(room_, zone, net, node, "0");
  length_ = room_.size();
  nodeLength_ = node.size();
  // Counts the "/" too: 6 for "2:280/464".
  netLength_ = length_ - nodeLength_;
}

void EntryAddress::PlacePoint(std::string_view number, ScanUnit unit) {
  // Drops the point placed before, so points of one node replace each other.
  length_ = netLength_ + nodeLength_;
  if (number == "0") {  // "_" is no "0", so the raw number tells
    return;
  }
  char* const room = RoomFor(length_ + 1 + number.size());
  room[length_] = '.';
  CopyListed(room + length_ + 1, number, false, unit);
  length_ += 1 + number.size();
}

}  // namespace rosta::convert
