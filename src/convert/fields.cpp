#include "convert/fields.h"

#include "platform/failure.h"
#include "util/failure_locations.h"

namespace rosta::convert {

std::string_view TakeField(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    Raise(failure_type::kImpossibleLength, loc::kTakeField);
  }
  const std::string_view field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return field;
}

void AppendFieldText(std::string& out, std::string_view field, Quotes quotes) {
  const std::size_t start = out.size();
  out += field;
  const bool blankQuotes = quotes == Quotes::kBlank;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == '_' || (blankQuotes && out[i] == '"')) {
      out[i] = ' ';
    }
  }
}

void AssignFieldText(std::string& text, std::string_view field) {
  text.clear();
  AppendFieldText(text, field);
}

void ComposeAddress(std::string& address, std::string_view zone, std::string_view net,
                    std::string_view node, std::string_view point) {
  address.clear();
  address += zone;
  address += ':';
  address += net;
  address += '/';
  address += node;
  if (point != "0") {
    address += '.';
    address += point;
  }
}

}  // namespace rosta::convert
