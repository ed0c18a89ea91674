// Taking a nodelist line apart field by field, and the texts made of its
// fields. Fields stay views into the line; the nodelist's "_" (a blank in
// every field) and, where a column asks for it, its double quotes become
// blanks as the field is copied into a reused buffer, so no line allocates.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/line_scan.h"
#include "platform/failure.h"
#include "util/failure_locations.h"

namespace rosta::convert {

// Removes the next field and the comma that ends it from the front of `rest`
// and returns the field as it stands in the line. A rest without a comma is
// impossible: type 5 at 10040. Two commas in a row give the empty field.
// Inline: it runs several times for every entry of a nodelist.
inline std::string_view TakeField(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    Raise(failure_type::kImpossibleLength, loc::kTakeField);
  }
  const std::string_view field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return field;
}

// The fields of a text taken one after the other like TakeField, each comma
// looked up in the bits of a scan of 64 bytes at a time instead of searched
// for. Inline: it runs for every field of every entry.
class FieldScan {
 public:
  // The chosen bytes are marked as well, for ForEachChosenFieldEnd.
  FieldScan(std::string_view text, ScanUnit unit, ChosenBytes chosen = {})
      : text_(text.data()), end_(text.size()), unit_(unit), chosen_(chosen) {
    ScanWindow();
  }

  // The next field; type 5 at 10040 when no comma is left, as TakeField.
  std::string_view Take() {
    const std::size_t comma = NextComma();
    if (comma == std::string_view::npos) {
      Raise(failure_type::kImpossibleLength, loc::kTakeField);
    }
    const std::string_view field(text_ + from_, comma - from_);
    from_ = comma + 1;
    return field;
  }

  // What is left after the fields taken.
  std::string_view Rest() const { return {text_ + from_, end_ - from_}; }

  // Calls `visit` with the place in Rest() of each chosen byte that is the
  // last of a field (a comma or the end of the text follows it), scanning on
  // to the end; no field is taken.
  template <typename Visit>
  void ForEachChosenFieldEnd(Visit visit) {
    const std::size_t taken = from_ - base_;  // the window's bytes before Rest()
    std::uint64_t chosen = taken < kScanSpan ? chosenBits_ >> taken << taken : 0;
    for (;;) {
      // Most windows hold no chosen byte: their fields' ends are not worked out.
      for (std::uint64_t ends = chosen != 0 ? chosen & FieldLastBytes() : 0; ends != 0;
           ends &= ends - 1) {
        visit(base_ + static_cast<unsigned>(std::countr_zero(ends)) - from_);
      }
      if (base_ + kScanSpan >= end_) {
        return;
      }
      base_ += kScanSpan;
      ScanWindow();
      chosen = chosenBits_;
    }
  }

 private:
  // The next comma not yet taken, or npos.
  std::size_t NextComma() {
    while (commas_ == 0) {
      if (base_ + kScanSpan >= end_) {
        return std::string_view::npos;
      }
      base_ += kScanSpan;
      ScanWindow();
    }
    const std::size_t comma = base_ + static_cast<std::size_t>(std::countr_zero(commas_));
    commas_ &= commas_ - 1;
    return comma;
  }

  // The marks of the 64 bytes from base_.
  void ScanWindow() {
    const ScanMarks marks = ScanBytes(text_ + base_, end_ - base_, unit_, chosen_);
    commas_ = marks.commas;
    chosenBits_ = marks.chosen;
  }

  // Bit i: the byte after byte i of the window is a comma not yet taken, or
  // the text ends after byte i.
  std::uint64_t FieldLastBytes() const {
    const std::size_t left = end_ - base_;
    if (left == 0) {
      return 0;
    }
    if (left <= kScanSpan) {
      return commas_ >> 1 | std::uint64_t{1} << (left - 1);
    }
    const bool nextIsComma = text_[base_ + kScanSpan] == ',';
    return commas_ >> 1 | static_cast<std::uint64_t>(nextIsComma) << (kScanSpan - 1);
  }

  const char* text_;
  const std::size_t end_;
  std::size_t from_ = 0;      // where the next field begins
  std::size_t base_ = 0;      // where the scanned window begins
  std::uint64_t commas_ = 0;  // the window's commas not yet taken
  std::uint64_t chosenBits_ = 0;
  ScanUnit unit_;
  ChosenBytes chosen_;
};

// Whether a column shows the double quotes of its field or blanks instead.
enum class Quotes { kKeep, kBlank };

// Appends a field as it is listed: every "_" a blank, and with Quotes::kBlank
// every double quote a blank as well. The length never changes.
void AppendFieldText(std::string& out, std::string_view field, Quotes quotes = Quotes::kKeep);
// Replaces `text` by the field as it is listed, double quotes kept.
void AssignFieldText(std::string& text, std::string_view field);

// zone ":" net "/" node, then "." and the point unless the point is exactly
// "0". Texts are taken as they are: nothing is parsed or checked.
void ComposeAddress(std::string& address, std::string_view zone, std::string_view net,
                    std::string_view node, std::string_view point);

// The address of the entry at hand, composed where it is kept: its zone and
// net stay from one Zone, Region or Host line to the next and its node from
// one node line to the next, so that a line writes only its own number. The
// room only grows, so no line allocates once it has grown.
class EntryAddress {
 public:
  // zone ":" net "/" node, as ComposeAddress makes it.
  void PlaceNet(std::string_view zone, std::string_view net, std::string_view node);
  // A node of the net: its number as the line has it, "_" a blank. Inline:
  // most entries are nodes.
  void PlaceNode(std::string_view number, ScanUnit unit) {
    CopyListed(RoomFor(netLength_ + number.size()) + netLength_, number, false, unit);
    nodeLength_ = number.size();
    length_ = netLength_ + nodeLength_;
  }
  // A point under the node: "." and its number, unless the number is "0".
  void PlacePoint(std::string_view number, ScanUnit unit);

  std::string_view Text() const { return {room_.data(), length_}; }
  std::string_view Node() const { return {room_.data() + netLength_, nodeLength_}; }

 private:
  char* RoomFor(std::size_t length) {
    if (room_.size() < length) {
      Grow(length);
    }
    return room_.data();
  }
  void Grow(std::size_t length);

  std::string room_;  // the address is its first length_ characters
  std::size_t netLength_ = 0;
  std::size_t nodeLength_ = 0;
  std::size_t length_ = 0;
};

}  // namespace rosta::convert
