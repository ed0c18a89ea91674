/*
 * Turns the text three unpacking programs print into lists of members, refusing the whole text at
 * the first thing out of layout. Each public parser has Lines cut the text into rows and reads
 * names and sizes by column or word through Word, TrimRight and Number. The ARJ and ARC parsers
 * first find their table with OnlyRowStarting and end with FootCounts, which holds the members
 * read against the total stated; the nomarch parser has no table, so each row that is not blank
 * must be a member. Rows and words are views into the caller's text, and just the names returned
 * are copies.
 */
#include "platform/unpacker_listings.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace rosta::platform {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kArjHeading = "Rev/Host OS";
// Closes the table as well as opening it, so it is looked for twice: under the heading and again
// after the entries.
constexpr std::string_view kArjRule = "------------ ----------";
constexpr std::string_view kArcRule = "============  ========";
// Begins with blanks where kArcRule begins with '=', so the search for the one heading rule never
// counts the foot.
constexpr std::string_view kArcFoot = "        ====  ========";
// An ARC header holds a name of up to 12 bytes; the listing pads it to those.
constexpr std::size_t kArcNameColumns = 12;
constexpr std::size_t kArjAttributesWidth = 10;
constexpr std::size_t kArjVolumeFlag = 4;  // S, the last of BPMGS

// A line end closes a row and opens none: "a\n\nb\n" gives "a", "" and "b", and empty text gives
// no rows. Without a last line end the rest of the text is the last row.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

std::string_view TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The `index`-th blank-separated word of a row, counted from 0.
std::string_view Word(std::string_view row, std::size_t index) {
  std::size_t at = row.find_first_not_of(kBlanks);
  for (; at != std::string_view::npos; --index) {
    const std::size_t end = row.find_first_of(kBlanks, at);
    if (index == 0) {
      // For the last word `end` is npos; the length is then larger than what is left, and substr
      // cuts it to the row's end.
      return row.substr(at, end - at);
    }
    at = row.find_first_not_of(kBlanks, end);
  }
  return {};
}

// The whole word must be digits: "007" is 7, while "12a", "-1", an empty word and a value beyond
// 64 bits give nothing.
std::optional<std::uint64_t> Number(std::string_view digits) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

// The count of files a table's foot states, and nothing but blank rows
// after it: what follows a table cannot hide members from it.
bool FootCounts(const std::vector<std::string_view>& lines, std::size_t foot, std::size_t word,
                std::size_t members) {
  // The bound is tested before the row is read. A count that is no number is an empty optional,
  // which equals no count, so it refuses too.
  if (foot >= lines.size() || Number(Word(lines[foot], word)) != members) {
    return false;
  }
  for (std::size_t i = foot + 1; i < lines.size(); ++i) {
    if (!TrimRight(lines[i]).empty()) {
      return false;
    }
  }
  return true;
}

// The one row of the listing that starts so; nothing when none or several
// do (a comment may copy a heading).
std::optional<std::size_t> OnlyRowStarting(const std::vector<std::string_view>& lines,
                                           std::string_view start) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(start)) {
      if (found) {
        return std::nullopt;
      }
      found = i;
    }
  }
  return found;
}

// "NNN) path", numbered `expected`: the path.
std::optional<std::string_view> ArjEntryName(std::string_view row, std::size_t expected) {
  // The first ") " ends the number, so a path may hold another. "001) A.TXT" has it at 3, the
  // least allowed, and "001" reads as 1.
  const std::size_t close = row.find(") ");
  if (close == std::string_view::npos || close < 3 || Number(row.substr(0, close)) != expected ||
      close + 2 >= row.size()) {
    return std::nullopt;
  }
  return row.substr(close + 2);
}

// Offsets found in the heading row and then used on every row of figures.
struct ArjColumns {
  std::size_t attributes;
  std::size_t flags;
};

// The size is the third word, but attributes and flags are read by column, so the row must reach
// the end of the attributes.
std::optional<ListedMember> ArjMember(std::string_view name, std::string_view figures,
                                      ArjColumns columns) {
  const std::optional<std::uint64_t> size = Number(Word(figures, 2));
  if (!size || figures.size() < columns.attributes + kArjAttributesWidth) {
    return std::nullopt;
  }
  // With BPMGS at column 60 the S flag stands at 64. A row that ends sooner has no flag there and
  // reads as blank: no part in another volume.
  const std::size_t volumeAt = columns.flags + kArjVolumeFlag;
  const char volume = volumeAt < figures.size() ? figures[volumeAt] : ' ';
  return ListedMember{std::string(name), figures[columns.attributes] == '-',
                      volume == '>' || volume == '<' || volume == '*', size};
}

}  // namespace

std::optional<std::vector<ListedMember>> ArjListingMembers(std::string_view listing) {
  const std::vector<std::string_view> lines = Lines(listing);
  const std::optional<std::size_t> heading = OnlyRowStarting(lines, kArjHeading);
  if (!heading || *heading + 1 >= lines.size() || !lines[*heading + 1].starts_with(kArjRule)) {
    return std::nullopt;
  }
  const ArjColumns columns{lines[*heading].find("Attributes"), lines[*heading].find("BPMGS")};
  if (columns.attributes == std::string_view::npos || columns.flags == std::string_view::npos) {
    return std::nullopt;
  }
  std::vector<ListedMember> members;
  std::size_t row = *heading + 2;
  // Without a closing rule the loop runs to the last row, and FootCounts then refuses because its
  // row lies past the end.
  for (; row < lines.size() && !lines[row].starts_with(kArjRule); ++row) {
    // The rows after an entry's figures (dates, comments) up to the next entry.
    const std::optional<std::string_view> name = ArjEntryName(lines[row], members.size() + 1);
    // Before the first entry such a row refuses the listing. Later it is passed over, even when it
    // is an entry with the wrong number: "003) X" after entry 1 is skipped, and the foot's count
    // then disagrees.
    if (!name) {
      if (members.empty()) {
        return std::nullopt;
      }
      continue;
    }
    if (row + 1 >= lines.size()) {
      return std::nullopt;
    }
    // Steps onto the figures here, so that they are never tested as a name or as the closing rule;
    // the loop's own step then leaves them.
    std::optional<ListedMember> member = ArjMember(*name, lines[++row], columns);
    if (!member) {
      return std::nullopt;
    }
    members.push_back(std::move(*member));
  }
  if (!FootCounts(lines, row + 1, 0, members.size())) {
    return std::nullopt;
  }
  return members;
}

std::optional<std::vector<ListedMember>> ArcListingMembers(std::string_view listing) {
  const std::vector<std::string_view> lines = Lines(listing);
  const std::optional<std::size_t> rule = OnlyRowStarting(lines, kArcRule);
  if (!rule) {
    return std::nullopt;
  }
  std::vector<ListedMember> members;
  std::size_t row = *rule + 1;
  for (; row < lines.size() && !lines[row].starts_with(kArcFoot); ++row) {
    const std::string_view line = lines[row];
    const std::string_view name = TrimRight(line.substr(0, kArcNameColumns));
    // The length is tested first because substr throws when it starts past the end. An empty size
    // also stops the test below before it reads column 12 of a short row.
    const std::optional<std::uint64_t> size = line.size() > kArcNameColumns
                                                  ? Number(Word(line.substr(kArcNameColumns), 0))
                                                  : std::nullopt;
    // A blank must follow the name's columns, so a longer name is refused and not cut. A blank row
    // is refused as well.
    if (name.empty() || !size || line[kArcNameColumns] != ' ') {
      return std::nullopt;
    }
    members.push_back({std::string(name), true, false, size});
  }
  if (row + 1 >= lines.size() || Word(lines[row + 1], 0) != "Total" ||
      !FootCounts(lines, row + 1, 1, members.size())) {
    return std::nullopt;
  }
  return members;
}

std::optional<std::vector<ListedMember>> NomarchListingMembers(std::string_view listing) {
  std::vector<ListedMember> members;
  for (const std::string_view line : Lines(listing)) {
    if (TrimRight(line).empty()) {
      continue;
    }
    // Exactly one tab, with a blank before it, parts name from figures; a tab inside a name makes
    // a second one and refuses the listing. Text with no rows gives an empty list, not a refusal.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || line[tab - 1] != ' ' ||
        line.find('\t', tab + 1) != std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view name = TrimRight(line.substr(0, tab));
    const std::optional<std::uint64_t> size = Number(Word(line.substr(tab + 1), 0));
    if (name.empty() || !size) {
      return std::nullopt;
    }
    members.push_back({std::string(name), true, false, size});
  }
  return members;
}

}  // namespace rosta::platform
