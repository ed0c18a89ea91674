// A screen model that sees every text before it is written, for tests that
// record or interfere with what a run writes.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "support/screen_model.h"

namespace rosta::testing {

class ScreenWithWrites : public platform::Console {
 public:
  void ClearScreen() override { screen.ClearScreen(); }
  void Write(std::string_view text) override {
    SeeWrite(text);
    screen.Write(text);
  }
  void EndRow() override { screen.EndRow(); }
  void MoveToColumn(int column) override { screen.MoveToColumn(column); }
  int Column() const override { return screen.Column(); }
  platform::Key WaitForKey() override { return screen.WaitForKey(); }

  platform::ScreenModel screen;

 private:
  virtual void SeeWrite(std::string_view text) = 0;
};

}  // namespace rosta::testing
