// Linked into the French program only.
#include "text/messages.h"

namespace rosta::text {
const MessageCatalogue& EditionCatalogue() {
  return FrenchCatalogue();
}
}  // namespace rosta::text
