#include "series/list_crc.h"

#include "model/line_bounds.h"
#include "util/failure_locations.h"

namespace rosta::series {

namespace {

// The CRC of what is left of a list after the reader, to its end mark.
std::uint16_t CrcOfRest(platform::TextReader& list) {
  util::PublishedCrc crc;
  crc.AfterLineEnd(list.LineEndBehind());
  for (std::string_view bytes = list.ReadBytes(loc::kReadNodelistForCheck); !bytes.empty();
       bytes = list.ReadBytes(loc::kReadNodelistForCheck)) {
    crc.Add(bytes);
  }
  return crc.Value();
}

// What the first line of an opened list says; the reader then stands after
// that line. A first line beyond the input bound says nothing.
util::NodelistHeader ReadListHeader(platform::TextReader& list, FailureLocation location) {
  std::string firstLine;
  if (list.ReadLineWithin(firstLine, model::kMaxInputLine, location) != platform::LineRead::Line) {
    return {};
  }
  return util::ReadNodelistHeader(firstLine);
}

// The CRCs of a list file read for them alone.
std::optional<model::ListCrcs> CrcsOfFile(const platform::TextSource& source) {
  platform::TextReader list(source, loc::kOpenNodelistForCheck);
  std::optional<model::ListCrcs> crcs;
  if (const auto stated = ReadListHeader(list, loc::kReadNodelistForCheck).crc) {
    crcs = model::ListCrcs{*stated, CrcOfRest(list)};
  }
  list.Close(loc::kReadNodelistForCheck);
  return crcs;
}

}  // namespace

std::optional<model::ListCrcs> CrcsOf(std::string_view firstLine, std::uint16_t found) {
  if (const auto stated = util::ReadNodelistHeader(firstLine).crc) {
    return model::ListCrcs{*stated, found};
  }
  return std::nullopt;
}

std::optional<DamagedList> DamageOf(const model::RunOptions& options, const std::string& name,
                                    const std::optional<model::ListCrcs>& crcs) {
  if (options.skipCrcCheck || !crcs || crcs->stated.Is(crcs->found)) {
    return std::nullopt;
  }
  return DamagedList{name, crcs->stated, crcs->found};
}

bool ListCrcHolds(const platform::TextSource& source) {
  const std::optional<model::ListCrcs> crcs = CrcsOfFile(source);
  return !crcs || crcs->stated.Is(crcs->found);
}

}  // namespace rosta::series
