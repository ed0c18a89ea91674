/*
 * CompleteSettings turns an empty column order into /ABL and keeps one already set, even the
 * small-letter /v.
 */
#include "model/complete_settings.h"

#include <gtest/gtest.h>

namespace rosta::model {
namespace {

TEST(CompleteSettings, AnEmptyColumnOrderBecomesTheDefault) {
  RunOptions options;
  CompleteSettings(options);
  EXPECT_EQ(options.columnOrder, "/ABL");
  options.columnOrder = "/v";
  CompleteSettings(options);
  EXPECT_EQ(options.columnOrder, "/v");
}

}  // namespace
}  // namespace rosta::model
