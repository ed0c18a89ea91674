/*
 * Checks which columns MarkChangedColumns underlines with carets when two versions of a line
 * differ. Padded and Line build the lines as the column layout would, and MarksAt builds the
 * expected row of marks. The first test keeps the columns at the same places in both lines; the
 * second lets them shift, be missing or be followed by service markers.
 */
#include "compare/change_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace rosta::compare {
namespace {

// A text longer than the width is kept whole, so that the columns after it move to the right.
std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text + ' ';
}

// A line as /ABLT with the widths 12, 24, 16 and 12 lays it out.
std::string Line(const char* address, const char* name, const char* location,
                 const char* telephone) {
  // Each column takes its width and one blank, so the four begin at 0, 13, 38 and 55, the places
  // the expected marks name.
  return Padded(address, 12) + Padded(name, 24) + Padded(location, 16) + Padded(telephone, 12);
}

// An earlier row can be passed in to mark a second column: its 37 characters for the name are
// filled with blanks up to 55 before the telephone's marks follow.
std::string MarksAt(std::size_t begin, std::size_t width, std::string row = {}) {
  row.resize(begin, ' ');
  return row + std::string(width, '^');
}

TEST(MarkChangedColumns, MarksTheWholeWidthOfEachColumnWhoseTextDiffers) {
  const std::string before = Line("2:240/2", "Seagull Point", "Harbourtown", "49-40-555-01");
  const struct {
    const char* what;
    std::string after;
    std::string marks;
  } cases[] = {
      {"the telephone", Line("2:240/2", "Seagull Point", "Harbourtown", "49-40-555-99"),
       MarksAt(55, 12)},
      {"the name", Line("2:240/2", "Seagull Cove", "Harbourtown", "49-40-555-01"), MarksAt(13, 24)},
      {"the name and the telephone", Line("2:240/2", "Gull", "Harbourtown", "49-40"),
       MarksAt(55, 12, MarksAt(13, 24))},
      {"the location as long as its width",
       Line("2:240/2", "Seagull Point", "Harbourtown-on-S", "49-40-555-01"), MarksAt(38, 16)},
      {"nothing", before, ""},
  };
  model::RunOptions options;
  options.columnOrder = "/ABLT";
  for (const auto& c : cases) {
    // Starting from a text that is not empty shows that the old row is replaced, also when nothing
    // differs.
    std::string marks = "what the row held before";
    MarkChangedColumns(before, c.after, options, marks);
    EXPECT_EQ(marks, c.marks) << c.what;
  }
}

// Where a column is longer in one line, the columns after it stand apart:
// each is marked where it stands in either line.
TEST(MarkChangedColumns, MarksAColumnWhereverItStandsInEitherLine) {
  // In the first case the address takes 12 places in one line and 17 in the other, so the name
  // stands at 13 to 36 and at 18 to 41; together the marks run from 0 to 41.
  const struct {
    const char* what;
    const char* columnOrder;
    std::string before;
    std::string after;
    std::string marks;
  } cases[] = {
      {"an address longer than its width", "/AB", Padded("2:1/1", 12) + Padded("Old", 24),
       Padded("2:1/1.12345678901", 12) + Padded("New", 24), MarksAt(0, 42)},
      {"a speed that is gone", "/VA", "9600 2:1/1" + std::string(8, ' '),
       " 2:1/1" + std::string(8, ' '), MarksAt(0, 4)},
      {"a speed that came, the address after it the same", "/VB", " " + Padded("Name", 24),
       "14.4 " + Padded("Name", 24), MarksAt(0, 4)},
      {"a service marker that came", "/AB", Padded("2:1/1", 12) + Padded("N", 24),
       Padded("2:1/1", 12) + Padded("N", 24) + " FAX", MarksAt(39, 3)},
      {"one marker for another", "/AB", Padded("2:1/1", 12) + Padded("N", 24) + " FAX QWK",
       Padded("2:1/1", 12) + Padded("N", 24) + " QWK", MarksAt(39, 7)},
      {"a line too short for its columns, as one column", "/AB", "2:1/1 N", "2:1/1 M",
       MarksAt(0, 7)},
      {"no column at all: the line is what follows the columns", "/X", "a", "b", MarksAt(0, 1)},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    options.columnOrder = c.columnOrder;
    std::string marks;
    MarkChangedColumns(c.before, c.after, options, marks);
    EXPECT_EQ(marks, c.marks) << c.what;
  }
}

}  // namespace
}  // namespace rosta::compare
