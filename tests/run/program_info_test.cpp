/*
 * Checks which arguments ask for the usage or version text, and that this text reaches a C stream
 * row by row with an exit status of 0, or 1 when the stream cannot take it.
 */
#include "run/program_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace rosta::run {
namespace {

TEST(ProgramInfoAsked, KnowsTheFourWordsSpeltExactly) {
  const struct {
    const char* argument;
    std::optional<ProgramInfo> asked;
  } cases[] = {
      {"--help", ProgramInfo::Usage},
      {"-h", ProgramInfo::Usage},
      {"--version", ProgramInfo::Version},
      {"-V", ProgramInfo::Version},
      {"--HELP", std::nullopt},
      {"-H", std::nullopt},
      {"-v", std::nullopt},
      {"help", std::nullopt},
      {" --help", std::nullopt},
      {"--help ", std::nullopt},
      {"--", std::nullopt},
      {"", std::nullopt},
      {"NODELIST", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramInfoAsked(c.argument), c.asked) << '"' << c.argument << '"';
  }
}

// Everything written to the stream, read back from its start.
std::string ContentOf(std::FILE* stream) {
  // Going back to the start is also what C requires between writing and reading one stream;
  // reading straight after the writes would be undefined.
  std::rewind(stream);
  std::string content;
  // The character stays an int until it is compared, so that a byte of 0xFF is not taken for EOF.
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    content += static_cast<char>(c);
  }
  return content;
}

TEST(ShowProgramInfo, PrintsTheEditionsRowsOneALineAndExitsWithZero) {
  for (const text::MessageCatalogue* messages :
       {&text::EnglishCatalogue(), &text::FrenchCatalogue()}) {
    for (const ProgramInfo info : {ProgramInfo::Usage, ProgramInfo::Version}) {
      const auto& rows = info == ProgramInfo::Usage ? messages->helpRows : messages->versionRows;
      std::string expected;
      for (const std::string& row : rows) {
        expected += row + '\n';
      }
      std::FILE* out = std::tmpfile();
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(ShowProgramInfo(info, *messages, out), 0);
      // Outside a UTF-8 locale the code page 850 bytes pass as they are.
      EXPECT_EQ(ContentOf(out), expected);
      std::fclose(out);
    }
  }
}

TEST(ShowProgramInfo, ExitsWithOneWhenTheOutputCannotTakeIt) {
  // This device opens normally and refuses what is written with "no space left". Since stdio
  // buffers, a short text may fail only when flushed, so the status must take the flush into
  // account.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ShowProgramInfo(ProgramInfo::Usage, text::EnglishCatalogue(), full), 1);
  std::fclose(full);
}

}  // namespace
}  // namespace rosta::run
