/*
 * Checks the helpers that cut a nodelist line into fields and write those fields out. TakeField
 * shortens the caller's view from the front, one comma at a time, and fails once no comma is left;
 * the other helpers turn fields into listed text or compose an address from them.
 */
#include "convert/fields.h"

#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "util/failure_locations.h"

namespace rosta::convert {
namespace {

TEST(TakeField, TakesTheTextUpToTheNextCommaAndRemovesBoth) {
  const struct {
    std::string_view rest;
    std::string_view field;
    std::string_view restAfter;
  } cases[] = {
      {"320,Some_BBS,Paris", "320", "Some_BBS,Paris"},
      {",,x", "", ",x"},
      {"last,", "last", ""},
      {" padded ,x", " padded ", "x"},
      {"\"q\",", "\"q\"", ""},
  };
  // Each case works on a copy, since TakeField moves the view it is given. For ",,x" the first
  // comma is at place 0, so the field is empty and ",x" remains.
  for (const auto& c : cases) {
    std::string_view rest = c.rest;
    EXPECT_EQ(TakeField(rest), c.field) << c.rest;
    EXPECT_EQ(rest, c.restAfter) << c.rest;
  }
}

TEST(TakeField, FailsWhenNoCommaIsLeft) {
  for (std::string_view text : {"", "no comma", "-Unpublished-"}) {
    std::string_view rest = text;
    const auto failure = FailureOf([&] { TakeField(rest); });
    ASSERT_TRUE(failure.has_value()) << text;
    EXPECT_EQ(failure->type, failure_type::kImpossibleLength);
    EXPECT_EQ(failure->location, loc::kTakeField);
  }
}

TEST(AppendFieldText, MakesUnderscoresAndOnRequestDoubleQuotesBlank) {
  const struct {
    std::string_view field;
    Quotes quotes;
    std::string_view listed;
  } cases[] = {
      {"Some_BBS_Name", Quotes::kKeep, "Some BBS Name"},
      {"The \"Best\"_BBS", Quotes::kKeep, "The \"Best\" BBS"},
      {"The \"Best\"_BBS", Quotes::kBlank, "The  Best  BBS"},
      {"__", Quotes::kBlank, "  "},
      {"", Quotes::kBlank, ""},
  };
  // The "x" already in the string must survive appending, whereas AssignFieldText below has to
  // replace what was there.
  for (const auto& c : cases) {
    std::string out = "x";
    AppendFieldText(out, c.field, c.quotes);
    EXPECT_EQ(out, "x" + std::string(c.listed)) << c.field;
  }
  std::string assigned = "previous text";
  AssignFieldText(assigned, "2_3");
  EXPECT_EQ(assigned, "2 3");
}

TEST(ComposeAddress, AddsThePointUnlessItIsExactlyZero) {
  const struct {
    std::string_view zone, net, node, point, address;
  } cases[] = {
      {"2", "320", "5", "0", "2:320/5"},   {"2", "320", "5", "1", "2:320/5.1"},
      {"2", "320", "0", "1", "2:320/0.1"}, {"2", "320", "", "1", "2:320/.1"},
      {"", "", "5", "0", ":/5"},           {"2", "320", "5", "00", "2:320/5.00"},
      {"2", "320", "5", "", "2:320/5."},   {"2", "320", "5", " 0", "2:320/5. 0"},
  };
  // One string serves all cases, so text left from the case before would show. The point is
  // compared as text: "00" is not "0" and gives "2:320/5.00".
  std::string address = "left over";
  for (const auto& c : cases) {
    ComposeAddress(address, c.zone, c.net, c.node, c.point);
    EXPECT_EQ(address, c.address);
  }
}

}  // namespace
}  // namespace rosta::convert
