#include "support/sample_list.h"

#include <vector>

#include "nodelist_series.h"
#include "support/nodediff_maker.h"

namespace rosta::testing {

namespace {

std::string MakeSampleShapedList() {
  bench::SeriesSettings settings;
  settings.entries = 6000;
  settings.seed = 122;
  settings.previousDay = 115;
  settings.newestDay = 122;
  settings.year = 2014;
  std::vector<std::string> lines = bench::GenerateSeries(settings).newest.lines;
  // The first line as the generator stated it, without its CRC, which the
  // net added below changes.
  std::string firstLine = lines.front();
  firstLine.erase(firstLine.rfind(" : "));
  std::vector<std::string> body(lines.begin() + 1, lines.end());
  const std::vector<std::string> net = {
      "Zone,9,Sample_Zone,Stockholm,Zed_Zon,46-8-000001,9600,CM,XA",
      "Host,201,Sample_Net,Stockholm,Hal_Host,46-8-000002,9600,CM,XA",
      // Not in the order of their numbers, so that a sort changes it.
      kSampleNode394,
      kSampleNode368,
      kSampleNode408,
  };
  // Before the comments that end the list.
  auto end = body.end();
  while (end != body.begin() && (end - 1)->starts_with(';')) {
    --end;
  }
  body.insert(end, net.begin(), net.end());
  return ListWithCrc(firstLine, body) + '\x1A';
}

}  // namespace

const std::string& SampleShapedList() {
  static const std::string list = MakeSampleShapedList();
  return list;
}

}  // namespace rosta::testing
