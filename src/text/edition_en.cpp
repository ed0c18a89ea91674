// Linked into the English program only.
#include "text/messages.h"

namespace rosta::text {
const MessageCatalogue& EditionCatalogue() {
  return EnglishCatalogue();
}
}  // namespace rosta::text
