/*
 * Checks what is found out about a report's place before the report is opened: whether it could be
 * opened at all, and whether appending would mix encodings or forms in one file. Each case builds
 * its files in a fresh directory, fills in RunOptions and passes them with a NameListing to the
 * function under test. The checks may only look, so the tests also make sure that existing reports
 * keep their bytes and that missing ones are not created.
 */
#include "compare/report_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos_names.h"
#include "platform/failure.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

TEST(CheckReportPlace, FailsAt7500WithTheTypeTheOpeningWouldHaveHad) {
  struct Case {
    const char* name;
    bool held;
    // Empty when the place is good and no failure may be raised.
    std::optional<FailureType> type;
  };
  // A missing file in an existing directory is a good place, as is an existing file. A missing
  // directory, a directory in the report's place and a bad name each have their own failure type.
  // The last row is the only one that clears outputNameHeld.
  const Case cases[] = {
      {"REPORT.TXT", true, std::nullopt},
      {"OLD.TXT", true, std::nullopt},
      {"NODIR/REPORT.TXT", true, failure_type::kPathNotFound},
      {"SUB", true, failure_type::kAccessDenied},
      {"REPORT-?.TXT", false, failure_type::kBadFileName},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::WriteFileBytes("OLD.TXT", "kept\r\n");
    std::filesystem::create_directory("SUB");
    model::RunOptions options;
    options.outputName = c.name;
    options.outputNameHeld = c.held;
    // With overwriting allowed, a check that really opened the report for writing would empty
    // OLD.TXT, which the last expectation would show.
    options.overwriteOutput = true;
    // Kept outside the try block so that a failure that was expected but not raised is noticed
    // too, by comparing presence first and the type and location only when both are there.
    std::optional<Failure> failure;
    try {
      platform::NameListing names;
      CheckReportPlace(options, names);
    } catch (const Failure& raised) {
      failure = raised;
    }
    EXPECT_EQ(failure.has_value(), c.type.has_value()) << c.name;
    if (failure && c.type) {
      EXPECT_EQ(failure->type, *c.type) << c.name;
      EXPECT_EQ(failure->location, loc::kOpenReport) << c.name;
    }
    EXPECT_FALSE(testing::FileExists("REPORT.TXT")) << c.name;
    EXPECT_EQ(testing::ReadFileBytes("OLD.TXT"), "kept\r\n") << "even to be overwritten";
  }
}

// Each existing report is left as it was; only appending can mix.
TEST(ReportEncodingMix, IsFoundOnlyWhereAReportOfTheOtherEncodingIsAppendedTo) {
  // A mix needs three things: an existing report, appending to it, and bytes in it that tell its
  // encoding. ASCII.TXT has none beyond ASCII and reads the same in both encodings, so neither
  // setting of utf8 mixes with it. Overwriting leaves nothing of the old text to mix with.
  const struct {
    const char* report;
    bool utf8;
    bool overwrite;
    EncodingMix mix;
  } cases[] = {
      {"CP850.TXT", true, false, EncodingMix::Utf8IntoCp850},
      {"UTF8.TXT", false, false, EncodingMix::Cp850IntoUtf8},
      {"CP850.TXT", false, false, EncodingMix::None},
      {"UTF8.TXT", true, false, EncodingMix::None},
      {"ASCII.TXT", true, false, EncodingMix::None},
      {"ASCII.TXT", false, false, EncodingMix::None},
      {"NEW.TXT", true, false, EncodingMix::None},
      {"CP850.TXT", true, true, EncodingMix::None},
      {"UTF8.TXT", false, true, EncodingMix::None},
      {"/dev/null", true, false, EncodingMix::None},
  };
  // The byte 82 followed by a space cannot be UTF-8, as it is a continuation byte with no lead
  // byte before it. In the other text the same letter takes the two bytes C3 A9.
  const std::string inCp850 = " \r\nCompil\x82 par ROSTA\r\n";
  const std::string inUtf8 = " \r\nCompil\u00e9 par ROSTA\r\n";
  for (const auto& c : cases) {
    testing::TempDir dir;
    testing::WriteFileBytes("CP850.TXT", inCp850);
    testing::WriteFileBytes("UTF8.TXT", inUtf8);
    testing::WriteFileBytes("ASCII.TXT", " \r\nCompiled by ROSTA\r\n");
    model::RunOptions options;
    options.outputName = c.report;
    options.utf8Report = c.utf8;
    options.overwriteOutput = c.overwrite;
    platform::NameListing names;
    EXPECT_EQ(ReportEncodingMix(options, names), c.mix)
        << c.report << (c.utf8 ? " in UTF-8" : "") << (c.overwrite ? " overwritten" : "");
    EXPECT_EQ(testing::ReadFileBytes("CP850.TXT"), inCp850);
    EXPECT_EQ(testing::ReadFileBytes("UTF8.TXT"), inUtf8);
    EXPECT_FALSE(testing::FileExists("NEW.TXT"));
  }
}

// JSON Lines are UTF-8 whatever UTF8 says, and a report holds JSON Lines
// when its first byte begins an object.
TEST(ReportFormMix, IsFoundOnlyWhereAReportOfTheOtherFormIsAppendedTo) {
  // Form and encoding are judged separately. JSON added to TEXT.TXT mixes forms only, since that
  // text is plain ASCII; added to CP850.TXT it mixes both. EMPTY.TXT has no first byte to show a
  // form, so either could begin there.
  const struct {
    const char* report;
    bool json;
    bool overwrite;
    FormMix form;
    EncodingMix encoding;
  } cases[] = {
      {"TEXT.TXT", true, false, FormMix::JsonIntoText, EncodingMix::None},
      {"CP850.TXT", true, false, FormMix::JsonIntoText, EncodingMix::Utf8IntoCp850},
      {"JSON.TXT", false, false, FormMix::TextIntoJson, EncodingMix::Cp850IntoUtf8},
      {"JSON.TXT", true, false, FormMix::None, EncodingMix::None},
      {"TEXT.TXT", false, false, FormMix::None, EncodingMix::None},
      {"EMPTY.TXT", true, false, FormMix::None, EncodingMix::None},
      {"NEW.TXT", true, false, FormMix::None, EncodingMix::None},
      {"TEXT.TXT", true, true, FormMix::None, EncodingMix::None},
      {"JSON.TXT", false, true, FormMix::None, EncodingMix::None},
      {"-", true, false, FormMix::None, EncodingMix::None},
      {"/dev/null", true, false, FormMix::None, EncodingMix::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + (c.json ? " as JSON" : "") +
                 (c.overwrite ? " overwritten" : ""));
    testing::TempDir dir;
    testing::WriteFileBytes("TEXT.TXT", " \r\nCompiled by ROSTA\r\n");
    testing::WriteFileBytes("CP850.TXT", " \r\nCompil\x82 par ROSTA\r\n");
    testing::WriteFileBytes("JSON.TXT", "{\"name\":\"Caf\u00e9\"}\r\n");
    testing::WriteFileBytes("EMPTY.TXT", "");
    // The option utf8Report keeps its default, under which a text report counts as CP850; this is
    // why text added to JSON.TXT is expected to mix encodings as well.
    model::RunOptions options;
    options.outputName = c.report;
    options.jsonReport = c.json;
    options.overwriteOutput = c.overwrite;
    platform::NameListing names;
    EXPECT_EQ(ReportFormMix(options, names), c.form);
    EXPECT_EQ(ReportEncodingMix(options, names), c.encoding);
    EXPECT_FALSE(testing::FileExists("NEW.TXT"));
  }
}

// Through the run's listing of the directory, taken before: a report under
// another spelling is found as a fresh look-up finds it, and one removed
// since the listing is passed over.
TEST(ReportFormMix, ThroughTheRunsListingFindsTheReportAsItIsOnDisk) {
  for (const bool removedSince : {false, true}) {
    SCOPED_TRACE(removedSince ? "removed since the listing" : "there");
    testing::TempDir dir;
    // The name on disk is in lower case and the options ask for JSON.TXT, so on a file system that
    // tells case apart the report is found only by matching names through the listing.
    testing::WriteFileBytes("json.txt", "{\"name\":\"Caf\u00e9\"}\r\n");
    platform::NameListing names;
    names.ResolveHostPath("OTHER.TXT");  // the listing taken
    if (removedSince) {
      // Removing the file after the listing was taken leaves a name in the listing with no file
      // behind it. Done before, the listing would never have held the name and the case would test
      // nothing new.
      std::filesystem::remove("json.txt");
    }
    model::RunOptions options;
    options.outputName = "JSON.TXT";
    EXPECT_EQ(ReportFormMix(options, names), removedSince ? FormMix::None : FormMix::TextIntoJson);
    EXPECT_EQ(ReportEncodingMix(options, names),
              removedSince ? EncodingMix::None : EncodingMix::Cp850IntoUtf8);
    // The place is good either way: the report is there to append to, or its directory can take a
    // new one. A stale name in the listing must not turn into a failure.
    EXPECT_NO_THROW(CheckReportPlace(options, names));
  }
}

}  // namespace
}  // namespace rosta::compare
