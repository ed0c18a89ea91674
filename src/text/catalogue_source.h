// The readable form of an edition's table, in UTF-8 source, and its turning
// into the CP850 catalogue the program uses.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "text/messages.h"

namespace rosta::text {

struct CatalogueSource {
  std::initializer_list<std::pair<MsgId, std::string_view>> texts;
  std::initializer_list<std::string_view> monthNames;
  std::initializer_list<std::string_view> usageRows;
  std::initializer_list<std::string_view> optionRows;
  DateOrder dateOrder;
  bool endRowAfterOutputOrder;
  bool logsIllegalOutputName;
  bool zeroIsSingular;
  std::initializer_list<std::string_view> helpRows;
  std::initializer_list<std::string_view> versionRows;
};

// Converts every text to CP850 once; a text missing from the source is a
// fault of the table and stops the program at start-up.
MessageCatalogue MakeCatalogue(const CatalogueSource& source);

}  // namespace rosta::text
