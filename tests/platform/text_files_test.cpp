/*
 * Runs the text and byte readers, the text writer and the test for a file's encoding against real
 * files, pipes and devices, and compares the results with bytes and lines spelled out in the
 * tests. Most tests make a TempDir, put a file under a short name, and read it back once the
 * writer's scope has ended. The number passed last to most calls is the location a failure
 * reports, so tests of failures give each step its own number and check which one comes back.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "support/failure_of.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::platform {
namespace {

using testing::CrLfLines;
using testing::FailureOf;
using testing::FileSizeLimit;
using testing::ReadAllLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Numbered lines, enough to fill several reads, each ended as given.
std::pair<std::string, std::vector<std::string>> NumberedLines(int count,
                                                               std::string_view lineEnd) {
  std::pair<std::string, std::vector<std::string>> file;
  for (int i = 1; i <= count; ++i) {
    file.second.push_back("line " + std::to_string(i));
    file.first += file.second.back();
    file.first += lineEnd;
  }
  return file;
}

// The reader's offset before each line is where the line's text lies.
void ExpectEachLineWhereItsOffsetSays(const std::string& name, const std::string& bytes) {
  // An ASSERT here leaves only this helper, so the calling test goes on with its next case.
  TextReader reader(name, 1);
  std::string line;
  // The offset is taken before ReadLine moves it on: for "one\r\ntwo" it is 0, then 5, past both
  // bytes of the end. An offset beyond the file would make substr throw.
  for (std::uint64_t offset = reader.Offset(); reader.ReadLine(line, 2); offset = reader.Offset()) {
    ASSERT_EQ(bytes.substr(offset, line.size()), line) << "at offset " << offset;
  }
}

TEST(TextReader, EndsLinesAndTheFileAsDosDid) {
  constexpr std::size_t kRead = kTextBlockSize;
  // The letters fill bytes 0 to kRead - 2, so the CR is the last byte of the first block and the
  // LF the first of the second.
  const std::string longLine(kRead - 1, 'a');  // its CR LF straddles two reads
  // Two whole blocks hold nothing but this line, and its end comes 1000 bytes into the third, so
  // the line has to be gathered from three.
  const std::string hugeLine(2 * kRead + 1000, 'h');
  const auto lfLines = NumberedLines(30000, "\n");
  const auto crLines = NumberedLines(30000, "\r");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The mark (1A) ends the text wherever it stands, and an LF behind it is not joined to a CR
  // before it. Literals are split after "\x1A" where a hex digit follows, since the escape would
  // otherwise take in the "a" of "after". With kRead - 2 letters and a CR LF the first block is
  // exactly full, which puts the mark at the start of the second.
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"mixed ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"last line without end", "one\r\ntwo", {"one", "two"}},
      {"empty file", "", {}},
      {"only the mark", "\x1A", {}},
      {"mark after a line",
       "one\r\n\x1A"
       "after\r\n",
       {"one"}},
      {"mark inside a line", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"mark after CR", "one\r\x1A\ntwo", {"one"}},
      {"line end across reads", longLine + "\r\nb", {longLine, "b"}},
      {"lone CR at the end of a read", longLine + "\rb\r\n", {longLine, "b"}},
      {"line longer than two reads", hugeLine + "\r\nb\r\n", {hugeLine, "b"}},
      {"mark inside a line longer than a read", hugeLine + "\x1A" + "after\r\n", {hugeLine}},
      {"mark at the start of a read",
       std::string(kRead - 2, 'a') + "\r\n\x1A" + "after",
       {std::string(kRead - 2, 'a')}},
      {"other control bytes and letters above 7F are text",
       "a\tb\x01\x1B\x7F\x80\xFF long enough for a word\r\n\x82\x9F\xA0\tz",
       {"a\tb\x01\x1B\x7F\x80\xFF long enough for a word", "\x82\x9F\xA0\tz"}},
      {"LF lines before a CR", "a\nb\nc\rd\r\ne", {"a", "b", "c", "d", "e"}},
      {"CR lines before an LF", "a\rb\rc\nd\r\ne", {"a", "b", "c", "d", "e"}},
      {"LF lines over many reads", lfLines.first, lfLines.second},
      {"CR lines over many reads", crLines.first, crLines.second},
  };
  // A directory for each case keeps one case's file from the next, and EXPECT lets the remaining
  // cases run after a mismatch.
  for (const Case& c : cases) {
    const TempDir dir;
    WriteFileBytes("IN.TXT", c.bytes);
    EXPECT_EQ(ReadAllLines("IN.TXT"), c.lines) << c.what;
    ExpectEachLineWhereItsOffsetSays("IN.TXT", c.bytes);
  }
}

// The line ends are looked for many bytes at a time: every length of line,
// with every kind of end, lands its end at every place of those bytes, and
// every size of block puts the block's edge at every place of a line.
TEST(TextReader, FindsEveryLineEndWhereverItFallsInTheBlock) {
  std::string bytes;
  std::vector<std::string> lines;
  for (std::size_t length = 0; length <= 100; ++length) {
    // The order of the ends matters for the empty lines: "\r\n", "\n", "\r" and then a letter read
    // as three empty lines, while a lone CR put before the LF would join it into one CR LF.
    for (const std::string_view lineEnd : {"\r\n", "\n", "\r"}) {
      // The letter changes with the length, so neighbouring lengths differ in content too; the
      // same letter returns only 26 lengths later.
      lines.emplace_back(length, static_cast<char>('a' + length % 26));
      bytes += lines.back();
      bytes += lineEnd;
    }
  }
  const TempDir dir;
  // The last line has no end of its own, so it is the end of the file that closes it, at each
  // block size.
  WriteFileBytes("IN.TXT", bytes + "last");
  lines.emplace_back("last");
  // A block of 1 splits every CR LF between two blocks; the other small sizes lie at and beside
  // 16, 32 and 64. The text is 15558 bytes, so even blocks of 4096 need four reads.
  for (const std::size_t blockSize : {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 4096}) {
    SCOPED_TRACE(blockSize);
    TextReader reader(TextSource{"IN.TXT"}, 1, blockSize);
    std::vector<std::string> read;
    for (std::string line; reader.ReadLine(line, 2);) {
      read.push_back(line);
    }
    EXPECT_EQ(read, lines);
  }
}

TEST(TextReader, AtEndAgreesWithReadLine) {
  const TempDir dir;
  WriteFileBytes("IN.TXT",
                 "a\r\n\r\nb\x1A"
                 "c");
  TextReader reader("IN.TXT", 1);
  std::string line;
  std::vector<std::string> lines;
  // AtEnd must take nothing from the text: the empty line between "a" and "b" still has to come
  // out of ReadLine. After "b" it must say true although the mark and a "c" are still in the file.
  while (!reader.AtEnd(2)) {
    ASSERT_TRUE(reader.ReadLine(line, 3));
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
  // Asking again at the end must change nothing: ReadLine still gives no line and AtEnd stays
  // true.
  EXPECT_FALSE(reader.ReadLine(line, 3));
  EXPECT_TRUE(reader.AtEnd(2));
}

TEST(TextReader, ReadsNothingAfterTheMark) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = "one\r\n\x1A";
  // The few bytes fit in the pipe's own buffer, so this write returns before anyone reads.
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // The writer stays open: a reader that looked past the mark would wait.
  auto lines = std::async(std::launch::async,
                          [&] { return ReadAllLines("/dev/fd/" + std::to_string(ends[0])); });
  // The wait is bounded so that a reader stuck in the pipe shows up as a failed check and not as a
  // test that hangs.
  const bool done = lines.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Closing the writing end before get() gives a stuck reader its end of file, so get() can return
  // even when the check below fails. The reading end has to stay open until then, because the
  // thread opens it by its number.
  close(ends[1]);
  EXPECT_TRUE(done);
  EXPECT_EQ(lines.get(), std::vector<std::string>{"one"});
  close(ends[0]);
}

TEST(TextReader, ReusesTheCallersLine) {
  const TempDir dir;
  WriteFileBytes("IN.TXT", CrLfLines({"a fairly long first line", "b", "c"}));
  TextReader reader("IN.TXT", 1);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line, 2));
  // The first line has 24 characters, more than common libraries keep inside the string object, so
  // this points to heap storage. The shorter lines fit in it, and a changed pointer would mean
  // that the reader replaced the string and did not refill it.
  const char* const storage = line.data();
  while (reader.ReadLine(line, 2)) {
    EXPECT_EQ(line.data(), storage);
  }
}

TEST(TextReader, ALineBeyondTheBoundIsTooLongAndHeldOnlyUpToIt) {
  constexpr std::size_t kRead = kTextBlockSize;
  struct Read {
    LineRead result;
    std::string line;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t bound;
    std::vector<Read> reads;  // then the end
  };
  const std::string acrossReads(kRead + 10, 'x');
  // The bound counts the text without its end: "abcde" passes a bound of 5, "abcdef" gives TooLong
  // with "abcde" held, and a bound of 0 still admits empty lines. For the three million digits,
  // the 5 characters of "Zone," and 4091 nines make up the 4096.
  const Case cases[] = {
      {"within", "abcde\r\nf", 5, {{LineRead::Line, "abcde"}, {LineRead::Line, "f"}}},
      {"empty lines", "\r\n\n", 0, {{LineRead::Line, ""}, {LineRead::Line, ""}}},
      {"one over", "abcdef\r\n", 5, {{LineRead::TooLong, "abcde"}}},
      {"the mark ends a line",
       "abc\x1A"
       "defgh",
       3,
       {{LineRead::Line, "abc"}}},
      {"over before the mark", "abcdefgh\x1A", 5, {{LineRead::TooLong, "abcde"}}},
      {"a last line over",
       "ab\r\nabcdef",
       5,
       {{LineRead::Line, "ab"}, {LineRead::TooLong, "abcde"}}},
      {"within across reads", acrossReads + "\r\n", kRead + 10, {{LineRead::Line, acrossReads}}},
      {"over across reads",
       acrossReads + "\r\n",
       kRead + 9,
       {{LineRead::TooLong, std::string(kRead + 9, 'x')}}},
      {"three million digits",
       "Zone," + std::string(3'000'000, '9') + ",x\r\n",
       4096,
       {{LineRead::TooLong, "Zone," + std::string(4091, '9')}}},
      {"empty file", "", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    WriteFileBytes("IN.TXT", c.bytes);
    TextReader reader("IN.TXT", 1);
    std::string line;
    for (const Read& expected : c.reads) {
      ASSERT_EQ(reader.ReadLineWithin(line, c.bound, 2), expected.result);
      EXPECT_EQ(line, expected.line);
      if (expected.result == LineRead::TooLong) {
        break;  // the reader stands inside the line, and the run ends
      }
    }
    // The end is expected only where the last read finished its line. The test for no reads comes
    // first because back() on an empty vector is undefined.
    if (c.reads.empty() || c.reads.back().result != LineRead::TooLong) {
      EXPECT_EQ(reader.ReadLineWithin(line, c.bound, 2), LineRead::End);
    }
  }
}

// The lines of a text split plainly: at CR LF, CR or LF, up to the mark.
std::vector<std::string> PlainLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // Without a mark find gives npos, and substr then keeps the whole text.
  bytes = bytes.substr(0, bytes.find('\x1A'));
  while (!bytes.empty()) {
    // A last line without an end gives npos, which min turns into the length of what is left.
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    lines.emplace_back(bytes.substr(0, end));
    const bool crLf = bytes.substr(end).starts_with("\r\n");
    // For "a\r\nb" this drops 3 bytes, then 1: the second min keeps the step within the text when
    // no end follows. A final line end leaves nothing behind, so it adds no empty line.
    bytes.remove_prefix(std::min(bytes.size(), end + (crLf ? 2 : 1)));
  }
  return lines;
}

// Random lines of every length, with every kind of end, the mark now and
// then, read in blocks of every size: the view of a line where the buffer
// holds it reads what ReadLineWithin reads, fails where it fails and leaves
// the reader where it leaves it; without a bound, both read the plain lines.
TEST(TextReader, AViewedLineIsTheLineReadLineWithinReads) {
  // The seed is fixed so that a failing round comes back on the next run with the same library.
  std::mt19937 random(27);
  const auto below = [&random](std::size_t bound) {
    // Gives 0 to bound - 1. The bound must be at least 1, as 0 - 1 would wrap round to the largest
    // size.
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  constexpr std::array<std::string_view, 4> kEnds{"\r\n", "\n", "\r", "\x1A"};
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (std::size_t lines = below(40); lines-- > 0;) {
      bytes +=
          std::string(below(4) == 0 ? below(300) : below(40), static_cast<char>('a' + below(26)));
      // About one end in thirty is the mark, and whatever is added after it must not be read. An
      // empty line ended by LF after a CR makes one CR LF, which PlainLines joins in the same way.
      bytes += below(30) == 0 ? kEnds[3] : kEnds[below(3)];
    }
    const std::size_t blockSize = 1 + below(below(2) == 0 ? 40 : 400);
    // Half the rounds have no bound; the others take 0 to 199, short enough to cut many of the
    // long lines.
    const std::size_t bound = below(2) == 0 ? std::string::npos : below(200);
    SCOPED_TRACE(::testing::Message() << "round " << round << ", block " << blockSize);
    const TempDir dir;
    WriteFileBytes("IN.TXT", bytes);
    TextReader copying(TextSource{"IN.TXT"}, 1, blockSize);
    TextReader viewing(TextSource{"IN.TXT"}, 1, blockSize);
    std::string copied;
    std::string spill;
    std::vector<std::string> lines;
    // The two readers step together, and go on after a TooLong as well, so the place inside the
    // line where each is left is compared through the reads that follow.
    for (LineRead read = LineRead::Line; read != LineRead::End;) {
      std::string_view viewed;
      read = copying.ReadLineWithin(copied, bound, 2);
      ASSERT_EQ(viewing.ReadLineViewWithin(viewed, spill, bound, 2), read);
      ASSERT_EQ(viewed, copied);
      if (read != LineRead::End) {
        lines.emplace_back(viewed);  // the view holds until the next read
      }
      ASSERT_EQ(viewing.Offset(), copying.Offset());
      ASSERT_EQ(viewing.LineEndBehind(), copying.LineEndBehind());
      ASSERT_EQ(viewing.AtEnd(2), copying.AtEnd(2));
    }
    if (bound == std::string::npos) {
      // A bound cuts lines into pieces, so only rounds without one can be held against the plain
      // split.
      EXPECT_EQ(lines, PlainLines(bytes));
    }
  }
}

TEST(TextReader, ReadBytesGivesWhatFollowsAsItStandsUpToTheMark) {
  const std::string big(3 * kTextBlockSize / 2, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    bool firstLineRead;
    std::string rest;
  };
  const Case cases[] = {
      {"after a line",
       "first\r\nsecond\nthird\r\x1A"
       "after",
       true, "second\nthird\r"},
      {"a line ended by LF alone", "first\nsecond", true, "second"},
      {"the whole file", "a\r\nb\r\n", false, "a\r\nb\r\n"},
      {"over several blocks", "head\r\n" + big + "\x1A" + "tail", true, big},
      {"nothing after the line", "only\r\n", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    WriteFileBytes("IN.TXT", c.bytes);
    TextReader reader("IN.TXT", 1);
    std::string line;
    if (c.firstLineRead) {
      ASSERT_TRUE(reader.ReadLine(line, 2));
    }
    std::string rest;
    // An empty view means the end, and each view is copied into rest before the next is asked for.
    for (std::string_view bytes = reader.ReadBytes(3); !bytes.empty();
         bytes = reader.ReadBytes(3)) {
      rest += bytes;
    }
    EXPECT_EQ(rest, c.rest);
    EXPECT_TRUE(reader.AtEnd(4));
  }
}

TEST(TextWriter, EndsEveryLineInCrLfAndAppendsOrCreates) {
  const TempDir dir;
  {
    TextWriter writer("OUT.TXT", WriteMode::Create, 1);
    writer.WriteLine("first", 2);
    writer.WriteLine("", 2);
    writer.Close(3);
  }
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), "first\r\n\r\n");
  {
    TextWriter writer("OUT.TXT", WriteMode::Append, 1);
    writer.WriteLine("more", 2);
    writer.Close(3);
  }
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), "first\r\n\r\nmore\r\n");
  {
    // Create on a file that exists drops its old content, where Append above kept it.
    TextWriter writer("OUT.TXT", WriteMode::Create, 1);
    writer.WriteLine("anew", 2);
    writer.Close(3);
  }
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), "anew\r\n");
  {
    // LOG.TXT does not exist yet, so Append has to make it.
    TextWriter writer("LOG.TXT", WriteMode::Append, 1);
    writer.WriteLine("created", 2);
    writer.Close(3);
  }
  EXPECT_EQ(ReadFileBytes("LOG.TXT"), "created\r\n");
}

TEST(TextWriter, WritesBytesAsTheyAreBesideLines) {
  const TempDir dir;
  // The length is given because the first byte is a zero, at which a string built from the bare
  // literal would stop.
  const std::string record("\x00\r\n\x1A\xFF", 5);
  const std::string huge(kTextBlockSize + 10, '\x01');
  {
    TextWriter writer("OUT.BIN", WriteMode::Create, 1);
    writer.WriteBytes(record, 2);
    writer.WriteLine("a", 2);
    writer.WriteBytes(huge, 2);
    writer.WriteBytes("", 2);
    writer.Close(3);
  }
  EXPECT_EQ(ReadFileBytes("OUT.BIN"), record + "a\r\n" + huge);
}

TEST(ByteReader, ReadsFromAnyOffsetUpToTheEndOfTheFile) {
  const TempDir dir;
  const std::string bytes =
      std::string("head\x1A\r\n", 7) + std::string(3 * kTextBlockSize, 'b') + "tail";
  WriteFileBytes("IN.BIN", bytes);
  ByteReader reader("IN.BIN", 1);
  // The offsets go back as well as forward. The fourth case asks for 100 bytes where 6 remain and
  // gets "bbtail"; the last two start at the end and beyond it and get nothing.
  const struct {
    std::uint64_t offset;
    std::size_t size;
  } cases[] = {{0, 7},
               {4, 3},
               {5, 3 * kTextBlockSize},
               {bytes.size() - 6, 100},
               {bytes.size(), 10},
               {bytes.size() + 5, 10}};
  for (const auto& c : cases) {
    // The filling of "?" shows up in the comparison if ReadAt reports more bytes than it put
    // there.
    std::string read(c.size, '?');
    read.resize(reader.ReadAt(c.offset, read.data(), c.size, 2));
    // The offset is tested first because substr throws for one beyond the end.
    EXPECT_EQ(read, c.offset < bytes.size() ? bytes.substr(c.offset, c.size) : "")
        << "from " << c.offset;
  }
  reader.Close(3);
}

TEST(TextWriter, KeepsLinesLongerThanItsBlockAndWritesOnDestruction) {
  const TempDir dir;
  const std::string huge(std::size_t{200} * 1024, 'x');
  {
    // There is no Close here: the destructor at the brace has to write what is still held, before
    // the file is read.
    TextWriter writer("OUT.TXT", WriteMode::Create, 1);
    writer.WriteLine("a", 2);
    writer.WriteLine(huge, 2);
    writer.WriteLine("b", 2);
  }
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), CrLfLines({"a", huge, "b"}));
}

TEST(TextWriter, KeepsEveryByteOfLinesThatFillManyBlocks) {
  const TempDir dir;
  constexpr int kLines = 20000;
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    // Lengths repeat after 97 lines and letters after 26, so a pair of both returns only after
    // 2522 lines, and a lost or swapped stretch shows.
    lines.push_back(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)));
  }
  {
    TextWriter writer("OUT.TXT", WriteMode::Create, 1);
    for (const std::string& line : lines) {
      writer.WriteLine(line, 2);
    }
    writer.Close(3);
  }
  EXPECT_EQ(ReadAllLines("OUT.TXT"), lines);
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), CrLfLines(lines));
}

TEST(TextWriter, FullDiskIsRaisedAtTheWriteWhoseDataWasLost) {
  const std::string line(1000, 'x');
  {
    TextWriter writer("/dev/full", WriteMode::Append, 1);
    // On Linux every write to /dev/full fails for lack of space. This line stays in the writer's
    // buffer, so the call itself raises nothing; the loop then adds about two blocks, which forces
    // a write. The failure carries 7502, the step whose bytes were lost first, and not the 7550 of
    // the call that met it.
    writer.WriteLine(line, 7502);
    const auto failure = FailureOf([&] {
      for (std::size_t i = 0; i < 2 * kTextBlockSize / line.size(); ++i) {
        writer.WriteLine(line, 7550);
      }
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->type, failure_type::kDiskFull);
    EXPECT_EQ(failure->location, 7502);
  }
  {
    TextWriter writer("/dev/full", WriteMode::Append, 1);
    writer.WriteLine(line, 7550);
    // The held line goes out only at Close, yet the failure names the line's own step, 7550, and
    // not 7730.
    const auto failure = FailureOf([&] { writer.Close(7730); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->type, failure_type::kDiskFull);
    EXPECT_EQ(failure->location, 7550);
  }
  {
    TextWriter writer("/dev/full", WriteMode::Append, 1);
    writer.WriteLine(line, 1550);
    // Flush is given no location, so the one reported can come only from the line it tried to
    // write.
    const auto failure = FailureOf([&] { writer.Flush(); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->location, 1550);
    EXPECT_FALSE(FailureOf([&] { writer.Close(1252); }).has_value()) << "nothing left to lose";
  }
}

// A size limit lets the disk fill in the middle of a block, as a real one does.
TEST(TextWriter, DiskFillingMidBlockIsRaisedAtTheStepThatWroteTheFirstLostByte) {
  const TempDir dir;
  const auto failure = FailureOf([] {
    // Made before the writer, so it outlasts the writer's destructor, and gone with the lambda
    // before the file is read back. The 150 bytes go out together at Close; the first 100 fit, and
    // byte 100 belongs to the third line, hence 7630.
    const FileSizeLimit limit(100);
    TextWriter writer("OUT.TXT", WriteMode::Create, 1);
    writer.WriteLine(std::string(48, 'h'), 7505);  // 50 bytes that fit
    writer.WriteLine(std::string(48, 'a'), 7550);  // 50 bytes that fit
    writer.WriteLine(std::string(48, 'b'), 7630);  // lost
    writer.Close(7730);
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, failure_type::kDiskFull);
  EXPECT_EQ(failure->location, 7630);
  EXPECT_EQ(ReadFileBytes("OUT.TXT").size(), 100u);
}

TEST(EncodingOfFile, ReadsTheTextOfARegularFileOnly) {
  TempDir dir;
  const std::string ascii(kTextBlockSize - 1, 'a');
  WriteFileBytes("ascii.txt", ascii + "\r\n");
  // The letter's two bytes fall on both sides of the first block's end.
  WriteFileBytes("utf8.txt", ascii + "\u00e9");
  // The lead byte C3 ends the first block and a CR follows it in the second, which no UTF-8 letter
  // allows. The sound letter later on must not win the file back for UTF-8.
  WriteFileBytes("cp850.txt", ascii + "\xC3\r\n" + ascii + "\u00e9");
  std::filesystem::create_directory("dir");
  // Opening a pipe that has no writer for reading would normally wait, so the kind of file has to
  // be found out before its text is read.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // "ASCII.TXT" must find the file made as "ascii.txt", so case does not count in the name. What
  // is missing or not a regular file has no encoding, and raises no failure.
  const struct {
    const char* name;
    std::optional<TextEncoding> encoding;
  } cases[] = {
      {"ASCII.TXT", TextEncoding::Ascii},
      {"utf8.txt", TextEncoding::Utf8},
      {"cp850.txt", TextEncoding::Cp850},
      {"missing.txt", std::nullopt},
      {"dir", std::nullopt},
      {"pipe", std::nullopt},
      {"/dev/null", std::nullopt},
  };
  for (const auto& c : cases) {
    NameListing names;
    EXPECT_EQ(EncodingOfFile(names, c.name, 7495), c.encoding) << c.name;
  }
}

}  // namespace
}  // namespace rosta::platform
