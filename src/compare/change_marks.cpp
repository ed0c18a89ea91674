#include "compare/change_marks.h"

#include <algorithm>

#include "compare/line_columns.h"
#include "util/text_ops.h"

namespace rosta::compare {

namespace {

constexpr char kMark = '^';

bool IsEmpty(ColumnSpan span) {
  return span.begin >= span.end;
}

// The places of a column in both lines; a column empty in one line (a speed
// that is gone) is marked where the other shows it.
ColumnSpan Union(ColumnSpan one, ColumnSpan other) {
  if (IsEmpty(one)) {
    return other;
  }
  if (IsEmpty(other)) {
    return one;
  }
  return {std::min(one.begin, other.begin), std::max(one.end, other.end)};
}

std::string_view TextOf(std::string_view line, ColumnSpan span) {
  return line.substr(span.begin, span.end - span.begin);
}

// The service markers without the blanks around them.
ColumnSpan ShownRest(std::string_view line, std::size_t begin) {
  const std::size_t first = line.find_first_not_of(' ', begin);
  if (first == std::string_view::npos) {
    return {line.size(), line.size()};
  }
  return {first, line.find_last_not_of(' ') + 1};
}

void Mark(std::string& marks, ColumnSpan span) {
  if (marks.size() < span.end) {
    marks.resize(span.end, ' ');
  }
  std::fill(marks.begin() + static_cast<std::ptrdiff_t>(span.begin),
            marks.begin() + static_cast<std::ptrdiff_t>(span.end), kMark);
}

}  // namespace

void MarkChangedColumns(std::string_view before, std::string_view after,
                        const model::RunOptions& options, std::string& marks) {
  marks.clear();
  LineColumns old(before, options);
  LineColumns now(after, options);
  // Both lines have the columns of one order, so they run out together.
  while (old.Next() && now.Next()) {
    if (util::WithoutTrailingBlanks(TextOf(before, old.Span())) !=
        util::WithoutTrailingBlanks(TextOf(after, now.Span()))) {
      Mark(marks, Union(old.Span(), now.Span()));
    }
  }
  const ColumnSpan oldRest = ShownRest(before, old.RestBegin());
  const ColumnSpan newRest = ShownRest(after, now.RestBegin());
  if (TextOf(before, oldRest) != TextOf(after, newRest)) {
    Mark(marks, Union(oldRest, newRest));
  }
}

}  // namespace rosta::compare
