/*
 * Turns an edition's UTF-8 source into the CP850 catalogue, and aborts with a line on standard
 * error when a message has no text or the month names are not twelve. MakeCatalogue places texts
 * by id and rows by position. The result owns its strings, so the source need only live for the
 * call.
 */
#include "text/messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp850.h"
#include "text/catalogue_source.h"

namespace rosta::text {

namespace {

template <std::size_t N>
void FillArray(std::array<std::string, N>& target, std::initializer_list<std::string_view> rows,
               const char* what) {
  // Checked before any write, because a thirteenth month name would land past the end of the
  // array.
  if (rows.size() != N) {
    std::fprintf(stderr, "message table: %s holds %zu entries instead of %zu\n", what, rows.size(),
                 N);
    std::abort();
  }
  std::size_t index = 0;
  for (const auto row : rows) {
    target[index++] = platform::Cp850FromUtf8(row);
  }
}

std::vector<std::string> ConvertRows(std::initializer_list<std::string_view> rows) {
  std::vector<std::string> converted;
  converted.reserve(rows.size());
  for (const auto row : rows) {
    converted.push_back(platform::Cp850FromUtf8(row));
  }
  return converted;
}

}  // namespace

MessageCatalogue MakeCatalogue(const CatalogueSource& source) {
  MessageCatalogue catalogue{};
  // Presence is kept apart from the text, so an entry with an empty text counts as given. Of two
  // entries for one id, the later text stays.
  std::array<bool, kMessageCount> present{};
  for (const auto& [id, text] : source.texts) {
    catalogue.texts[id] = platform::Cp850FromUtf8(text);
    present[id] = true;
  }
  for (std::size_t id = 0; id < kMessageCount; ++id) {
    if (!present[id]) {
      std::fprintf(stderr, "message table: no text for message %zu\n", id);
      std::abort();
    }
  }
  FillArray(catalogue.monthNames, source.monthNames, "month names");
  catalogue.usageRows = ConvertRows(source.usageRows);
  catalogue.optionRows = ConvertRows(source.optionRows);
  catalogue.dateOrder = source.dateOrder;
  catalogue.endRowAfterOutputOrder = source.endRowAfterOutputOrder;
  catalogue.logsIllegalOutputName = source.logsIllegalOutputName;
  catalogue.zeroIsSingular = source.zeroIsSingular;
  catalogue.helpRows = ConvertRows(source.helpRows);
  catalogue.versionRows = ConvertRows(source.versionRows);
  return catalogue;
}

}  // namespace rosta::text
