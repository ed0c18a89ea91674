/*
 * Makes lists and the diffs between them in memory. Text is split into lines, edited and joined
 * again with CR LF, and the checksum is taken over the finished body before the first line stating
 * it is put in front. A diff treats everything from the first difference to the last as one
 * replaced block.
 */
#include "support/nodediff_maker.h"

namespace rosta::testing {

namespace {

constexpr std::uint16_t kCrcPolynomial = 0x1021;

std::string CrLfJoined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    text += lines[i] + "\r\n";
  }
  return text;
}

std::string Command(char letter, std::size_t count) {
  return letter + std::to_string(count) + "\r\n";
}

// The first node entry from `from` on: a line that is no comment.
std::size_t NodeLineFrom(const std::vector<std::string>& lines, std::size_t from) {
  // The loop has no end check: a line without a leading semicolon must exist from here on.
  while (lines[from].starts_with(';')) {
    ++from;
  }
  return from;
}

}  // namespace

std::uint16_t ListCrc(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(byte) << 8);
    for (int bit = 0; bit < 8; ++bit) {
      // The polynomial is applied when a set top bit is shifted out: the single byte 0x01 reaches
      // 0x8000 after seven shifts and gives 0x1021 after the eighth.
      crc =
          static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ kCrcPolynomial : crc << 1);
    }
  }
  return crc;
}

std::string ListWithCrc(const std::string& firstLineWithoutCrc,
                        const std::vector<std::string>& body) {
  const std::string rest = CrLfJoined(body, 0, body.size());
  return firstLineWithoutCrc + " : " + std::to_string(ListCrc(rest)) + "\r\n" + rest;
}

std::vector<std::string> ListLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    lines.emplace_back(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 2);
  }
  return lines;
}

std::string NextIssue(std::string_view older, const std::string& date, int dayNumber) {
  std::vector<std::string> body = ListLines(older);
  body.erase(body.begin());
  // Each position is taken from the body as it then stands: with 100 lines and no comments, index
  // 25 goes, index 49 of the remaining 99 is renamed, and the new entry lands at 74.
  const std::size_t gone = NodeLineFrom(body, body.size() / 4);
  body.erase(body.begin() + static_cast<std::ptrdiff_t>(gone));
  const std::size_t renamed = NodeLineFrom(body, body.size() / 2);
  const std::size_t nameStart = body[renamed].find(',', body[renamed].find(',') + 1) + 1;
  body[renamed].insert(nameStart, "Renamed_");
  const std::size_t added = NodeLineFrom(body, body.size() * 3 / 4);
  body.insert(body.begin() + static_cast<std::ptrdiff_t>(added),
              ",9999,Brand_New_BBS,Newtown,New_Sysop,1-555-555-5555,9600,CM,XA");
  return ListWithCrc(
      ";A FidoNet Nodelist for " + date + " -- Day number " + std::to_string(dayNumber), body);
}

std::string MakeNodediff(std::string_view older, std::string_view newer) {
  const std::vector<std::string> oldLines = ListLines(older);
  const std::vector<std::string> newLines = ListLines(newer);
  // Counting starts past the first line, which is replaced even when equal. Old H,a,b,c,d and new
  // I,a,x,c,d give shared 2 and sharedAtEnd 2, hence H, D1, A1, I, C1, D1, A1, x, C2.
  std::size_t shared = 1;
  while (shared < oldLines.size() && shared < newLines.size() &&
         oldLines[shared] == newLines[shared]) {
    ++shared;
  }
  std::size_t sharedAtEnd = 0;
  // Limited to what the shared start left over, so repeated lines are not counted twice.
  while (sharedAtEnd < oldLines.size() - shared && sharedAtEnd < newLines.size() - shared &&
         oldLines[oldLines.size() - 1 - sharedAtEnd] ==
             newLines[newLines.size() - 1 - sharedAtEnd]) {
    ++sharedAtEnd;
  }
  const std::size_t oldBetween = oldLines.size() - shared - sharedAtEnd;
  const std::size_t newBetween = newLines.size() - shared - sharedAtEnd;
  return oldLines[0] + "\r\n" + Command('D', 1) + Command('A', 1) + newLines[0] + "\r\n" +
         Command('C', shared - 1) + Command('D', oldBetween) + Command('A', newBetween) +
         CrLfJoined(newLines, shared, shared + newBetween) + Command('C', sharedAtEnd);
}

}  // namespace rosta::testing
