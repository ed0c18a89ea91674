// A console that keeps its rows in memory, for tests: the rows hold exactly
// what a screen would show, and keys are taken from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace rosta::platform {

class ScreenModel final : public Console {
 public:
  void ClearScreen() override;
  void Write(std::string_view text) override;
  void EndRow() override;
  void MoveToColumn(int column) override;
  int Column() const override;
  // Takes the next queued key; with none queued, counts as another key.
  Key WaitForKey() override;

  void QueueKey(Key key);
  // Every row so far, the cursor's row last (empty when nothing is on it).
  const std::vector<std::string>& Rows() const { return rows_; }
  // The row the cursor is on.
  const std::string& CurrentRow() const { return rows_.back(); }
  int KeysWaitedFor() const { return keysWaitedFor_; }

 private:
  std::vector<std::string> rows_{std::string()};
  int column_ = 1;
  std::deque<Key> keys_;
  int keysWaitedFor_ = 0;
};

}  // namespace rosta::platform
