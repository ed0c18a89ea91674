#include "model/line_bounds.h"

#include <gtest/gtest.h>

#include <string>

namespace rosta::model {
namespace {

TEST(ColumnOrderFits, CountsEachColumnAtItsWidestAndEveryMarker) {
  // Address 20, name 50, location 20, operator 25, telephone 20, speed 4: each
  // and its blank; the markers take 12.
  const struct {
    std::string order;
    bool fits;
  } cases[] = {
      {"/ABL", true},
      {"/ABLOTV", true},
      {"", true},  // the default order
      {"/" + std::string(1284, 'B'), true},
      {"/" + std::string(1285, 'B'), false},
      {"/" + std::string(3120, 'A'), true},
      {"/" + std::string(3121, 'A'), false},
      {"/" + std::string(13104, 'V'), true},
      {"/" + std::string(13105, 'V'), false},
      {"/B" + std::string(100000, 'X'), true},  // no column letter, no room
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnOrderFits(c.order), c.fits) << c.order.size();
  }
}

}  // namespace
}  // namespace rosta::model
