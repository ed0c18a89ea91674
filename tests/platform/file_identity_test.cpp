// A file is known by what the system knows it by, whatever its name.
#include "platform/file_identity.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rosta::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(FileIdentity, OneFileUnderEveryNameThatLeadsToIt) {
  const TempDir dir;
  WriteFileBytes("rosta.cfg", "; x\r\n");
  WriteFileBytes("OTHER.CFG", "; x\r\n");
  fs::create_hard_link("rosta.cfg", "HARD.TXT");
  fs::create_symlink("rosta.cfg", "SOFT.TXT");
  fs::create_symlink("SOFT.TXT", "SOFTER.TXT");
  NameListing names;
  // No file bears this exact name: rosta.cfg is found whatever the letter case, and its identity
  // is what the other names must equal.
  const auto config = IdentityOf(names, "ROSTA.CFG");
  ASSERT_TRUE(config.has_value());
  for (const char* name : {"rosta.cfg", "HARD.TXT", "soft.txt", "SOFTER.TXT"}) {
    EXPECT_EQ(IdentityOf(names, name), config) << name;
  }
  // OTHER.CFG holds the same bytes as rosta.cfg, so equal contents alone must not make two names
  // one file.
  EXPECT_NE(IdentityOf(names, "OTHER.CFG"), config);
  EXPECT_FALSE(IdentityOf(names, "MISSING.TXT").has_value());
}

TEST(FileIdentity, TheNameBehindLinksIsFoundWhetherItsFileExistsOrNot) {
  const TempDir dir;
  fs::create_directory("sub");
  WriteFileBytes("PLAIN.TXT", "x\r\n");
  fs::create_symlink("TEMP01.WRK", "OUT.TXT");
  fs::create_symlink("OUT.TXT", "CHAIN.TXT");
  // A link's target counts from the link's own directory: sub with ../ERROR.WRK gives ERROR.WRK,
  // whose file is never made here.
  fs::create_symlink("../ERROR.WRK", "sub/UP.TXT");
  // A link to itself leads to no file: the search must still end, and gives back the name it was
  // asked for.
  fs::create_symlink("LOOP.TXT", "LOOP.TXT");
  struct Case {
    const char* name;
    const char* behind;
  };
  const Case cases[] = {
      {"PLAIN.TXT", "PLAIN.TXT"},  {"NEW.TXT", "NEW.TXT"},      {"out.txt", "TEMP01.WRK"},
      {"CHAIN.TXT", "TEMP01.WRK"}, {"SUB/UP.TXT", "ERROR.WRK"}, {"LOOP.TXT", "LOOP.TXT"},
  };
  NameListing names;
  for (const Case& c : cases) {
    EXPECT_EQ(NameBehindLinks(names, c.name), c.behind) << c.name;
  }
}

}  // namespace
}  // namespace rosta::platform
