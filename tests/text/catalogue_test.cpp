/*
 * Walks both catalogues by id from 0 up to kMessageCount, so a new id with no text in one language
 * fails here. It then pins row counts, exact prefixes and single words of each edition, read by
 * the same ids.
 */
#include <gtest/gtest.h>

#include "text/messages.h"

namespace rosta::text {
namespace {

TEST(MessageCatalogue, BothEditionsHoldEveryText) {
  for (const MessageCatalogue* catalogue : {&EnglishCatalogue(), &FrenchCatalogue()}) {
    for (std::size_t id = 0; id < kMessageCount; ++id) {
      EXPECT_FALSE(catalogue->Text(static_cast<MsgId>(id)).empty()) << id;
    }
    EXPECT_EQ(catalogue->usageRows.size(), 15U);
    EXPECT_EQ(catalogue->optionRows.size(), 13U);
  }
}

TEST(MessageCatalogue, KeepsTheFixedShapeOfItsTexts) {
  const auto& en = EnglishCatalogue();
  const auto& fr = FrenchCatalogue();
  EXPECT_EQ(en.Text(MsgBannerTitle).substr(0, 17), "ROSTA 1.00       ");
  EXPECT_EQ(en.Text(MsgBannerTitle), fr.Text(MsgBannerTitle));
  EXPECT_EQ(en.Text(MsgCompiledBy).substr(0, 32), "Compiled by ROSTA version 1.00, ");
  // \x82 is é in code page 850, one byte, so this prefix is 32 bytes long like the English one.
  EXPECT_EQ(fr.Text(MsgCompiledBy).substr(0, 32), "Compil\x82 par ROSTA version 1.00, ");
  EXPECT_EQ(en.Text(KwSort), "SORT");
  EXPECT_EQ(fr.Text(KwSort), "TRI");
  EXPECT_EQ(fr.Text(MsgSortBegins).size(), 15U);  // the spinner stands on its last dot
  // Months count from 1, so 8 is August; \x96 is û.
  EXPECT_EQ(fr.MonthName(8), "Ao\x96t");
  EXPECT_EQ(en.Text(MsgColumnSpeed), "max. modem Velocity");
  EXPECT_EQ(en.usageRows[12], "           V = Maximun modem velocity (speed)");
}

}  // namespace
}  // namespace rosta::text
