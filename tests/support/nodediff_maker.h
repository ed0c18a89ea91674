// Nodediffs and later issues of a list, made by the tests from the lists
// they have: what a network's nodelist compiler would send.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rosta::testing {

// The CRC-16 a list's first line states: CCITT, start 0, most significant
// bit first.
std::uint16_t ListCrc(std::string_view bytes);

// A list of CR LF lines, without an end-of-file mark, whose first line
// states the CRC of the rest.
std::string ListWithCrc(const std::string& firstLineWithoutCrc,
                        const std::vector<std::string>& body);

// The lines of a list's text up to its end-of-file mark, CR LF taken off.
std::vector<std::string> ListLines(std::string_view bytes);

// The next week's issue of a list: dated and numbered as given, one node
// gone, one renamed and one new, with its own CRC.
std::string NextIssue(std::string_view older, const std::string& date, int dayNumber);

// A nodediff that turns `older` into `newer`: the old first line deleted and
// the new one added, the lines both share at their start and at their end
// copied, and those between deleted and added.
std::string MakeNodediff(std::string_view older, std::string_view newer);

}  // namespace rosta::testing
