/*
 * Checks DeriveSpeed, which reads comma-separated fields and gives a speed as text along with
 * three service flags. The tests hand tables of remainders to ExpectSpeeds, which compares all
 * four results for each row, so a row about speed also shows that no flag came on with it.
 */
#include "convert/modem_speed.h"

#include <gtest/gtest.h>

#include <string>

namespace rosta::convert {
namespace {

// Flags left out of a row are expected to be off. The remainder owns its text and length, which
// lets a case hold a NUL character.
struct SpeedCase {
  std::string remainder;
  std::string_view speed;
  bool fax = false;
  bool qwk = false;
  bool plk = false;
};

void ExpectSpeeds(const std::vector<SpeedCase>& cases) {
  for (const SpeedCase& c : cases) {
    const ModemSpeed derived = DeriveSpeed(c.remainder);
    EXPECT_EQ(derived.speed, c.speed) << c.remainder;
    EXPECT_EQ(derived.fax, c.fax) << c.remainder;
    EXPECT_EQ(derived.qwk, c.qwk) << c.remainder;
    EXPECT_EQ(derived.plk, c.plk) << c.remainder;
  }
}

TEST(DeriveSpeed, GivesEachRecognisedFieldItsSpeed) {
  ExpectSpeeds({
      {"1200", "1200"},    {"2400", "2400"},    {"4800", "4800"},     {"9600", "9600"},
      {"300,V32", "9600"}, {"300,H96", "9600"}, {"300,V32B", "14.4"}, {"300,V32b", "14.4"},
      {"300,CSP", "14.4"}, {"300,HST", "16.8"}, {"300,H14", "16.8"},  {"300,H16", "16.8"},
      {"300,ZYX", "19.2"}, {"300,PEP", "19.2"}, {"300,V32T", "21.6"}, {"300,V32t", "21.6"},
      {"300,VFC", "28.8"}, {"300,V34", "28.8"}, {"300,V34+", "33.6"}, {"300,UV34+", "33.6"},
  });
}

// 1200, 2400 and 4800 replace whatever came before, even a higher speed; 9600 and the modem flags
// only raise it. So 9600,V34,2400 ends at 2400, while 1200,V34+,9600 stays at 33.6.
TEST(DeriveSpeed, CandidatesNeverLowerTheSpeedAndOutrightRowsSetIt) {
  ExpectSpeeds({
      {"9600,CM,XA,V32B,V42B", "14.4"},
      {"9600,V34,V32B", "28.8"},
      {"9600,HST", "16.8"},
      {"9600,V32b,V32T,UV34+", "33.6"},
      {"9600,V34,2400", "2400"},
      {"2400,V32", "9600"},
      {"V34,1200", "1200"},
      {"1200,V34+,9600", "33.6"},
      {"4800,2400,H96", "9600"},
  });
}

// The two NUL cases state their length of 8, since a string made from the bare literal would end
// at the NUL.
TEST(DeriveSpeed, IgnoresFieldsOutsideTheTableAndComparesThemWholeAndExactly) {
  ExpectSpeeds({
      {"300,CM", ""},
      {"14400,V42B", ""},
      {"19200,28800,33600", ""},
      {"", ""},
      {"9600 ", ""},
      {"300,V32B ", ""},
      {"300,v32b", ""},
      {"300,hst", ""},
      {"300,V3", ""},
      {"300,V32BIS", ""},
      {"300,QWK,PLK,V42B", ""},
      {"300,fax,UFAX ", ""},
      {",,,", ""},
      {"V34,", "28.8"},
      {"300,V34 +", ""},
      {"300,UV34", ""},
      {"300,ZV34+", ""},
      {"300,V34+X", ""},
      {"300,1201", ""},
      {"300,24000", ""},
      {"300,ABCDEFGHV34+", ""},
      {std::string("300,\0V34", 8), ""},
      {std::string("300,V34\0", 8), ""},
  });
}

TEST(DeriveSpeed, SwitchesTheServiceFlagsOn) {
  ExpectSpeeds({
      {"2400,MNP,UFAX,UQWK", "2400", true, true, false},
      {"9600,V32,UFAX,UPLK", "9600", true, false, true},
      {"300,FAX", "", true},
      {"UPLK,300,UPLK", "", false, false, true},
      {"300,UQWK,V32B,UFAX,UPLK", "14.4", true, true, true},
  });
}

// V34 and UFAX come after 4 + 40 * 3 = 124 characters, so reading that stopped early would give
// 2400 without fax.
TEST(DeriveSpeed, ReadsEveryFieldOfALongRemainder) {
  std::string remainder = "2400";
  for (int flag = 0; flag < 40; ++flag) {
    remainder += ",XX";
  }
  ExpectSpeeds({{remainder + ",V34,UFAX", "28.8", true}});
}

}  // namespace
}  // namespace rosta::convert
