/*
 * Checks which locale names count as UTF-8, from a table of names and expected answers.
 */
#include "platform/host_text.h"

#include <gtest/gtest.h>

namespace rosta::platform {
namespace {

TEST(HostText, ALocaleNamesUtf8ByItsCodesetInAnyLetterCase) {
  struct Case {
    const char* name;
    bool utf8;
  };
  // The codeset stands after the dot and before any @: a bare UTF-8 has none, and utf-8x must not
  // pass for utf-8.
  const Case cases[] = {
      {"fr_FR.UTF-8", true},
      {"de_DE.utf8", true},
      {"C.UTF-8", true},
      {"en_US.Utf8@euro", true},
      {"fr_FR.ISO-8859-1", false},
      {"fr_FR", false},
      {"C", false},
      {"", false},
      {"fr_FR.UTF-16", false},
      {"UTF-8", false},
      {"fr_FR.utf-8x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesUtf8Codeset(c.name), c.utf8) << c.name;
  }
}

}  // namespace
}  // namespace rosta::platform
