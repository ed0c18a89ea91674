/*
 * Text lands only in the last row, at a column counted from 1, so one row must exist at all times,
 * even after clearing.
 */
#include "support/screen_model.h"

#include <algorithm>

#include "platform/row_text.h"

namespace rosta::platform {

void ScreenModel::ClearScreen() {
  rows_.assign(1, std::string());
  column_ = 1;
}

void ScreenModel::Write(std::string_view text) {
  column_ = WriteAtColumn(rows_.back(), column_, text);
}

void ScreenModel::EndRow() {
  rows_.emplace_back();
  column_ = 1;
}

void ScreenModel::MoveToColumn(int column) {
  column_ = std::max(column, 1);
}

int ScreenModel::Column() const {
  return column_;
}

Key ScreenModel::WaitForKey() {
  ++keysWaitedFor_;
  // An empty queue answers at once, so a run cannot hang here.
  if (keys_.empty()) {
    return Key::Other;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScreenModel::QueueKey(Key key) {
  keys_.push_back(key);
}

}  // namespace rosta::platform
