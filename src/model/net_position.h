// The zone, net and node the nodelist is describing, as texts from the
// lines. Kept across both nodelists of a run.
#pragma once

#include <string>

namespace rosta::model {

struct NetPosition {
  std::string zone;
  std::string net;
  std::string node;
};

}  // namespace rosta::model
