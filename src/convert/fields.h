// Taking a nodelist line apart field by field, and the texts made of its
// fields. Fields stay views into the line; the nodelist's "_" (a blank in
// every field) and, where a column asks for it, its double quotes become
// blanks as the field is copied into a reused buffer, so no line allocates.
#pragma once

#include <string>
#include <string_view>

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

// Whether a column shows the double quotes of its field or blanks instead.
enum class Quotes { kKeep, kBlank };

// Appends a field as it is listed: every "_" a blank, and with Quotes::kBlank
// every double quote a blank as well. The length never changes.
void AppendFieldText(std::string& out, std::string_view field, Quotes quotes = Quotes::kKeep);
// The same into room already made: writes the field's size in characters at
// `out`.
void CopyFieldText(char* out, std::string_view field, Quotes quotes);
// Replaces `text` by the field as it is listed, double quotes kept.
void AssignFieldText(std::string& text, std::string_view field);

// zone ":" net "/" node, then "." and the point unless the point is exactly
// "0". Texts are taken as they are: nothing is parsed or checked.
void ComposeAddress(std::string& address, std::string_view zone, std::string_view net,
                    std::string_view node, std::string_view point);

}  // namespace rosta::convert
