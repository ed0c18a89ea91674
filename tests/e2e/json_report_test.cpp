// Whole runs with JSON: every line of the report parsed as JSON, the objects
// of a real-shaped run held against the text report of the same run line for
// line, names outside ASCII in UTF-8, the keys of a changed system, and the
// refusal to mix JSON Lines and text in one report; both editions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "nodelist_series.h"
#include "platform/cp850.h"
#include "support/project_files.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

using Json = nlohmann::json;
using Lines = std::vector<std::string>;

// Every line of a JSON Lines report, each parsed on its own: a line that is
// no JSON object fails the test.
std::vector<Json> ParsedObjects(const std::string& name) {
  std::vector<Json> objects;
  for (const std::string& line : ReadCrLfLines(name)) {
    const Json object = Json::parse(line, nullptr, false);
    EXPECT_TRUE(object.is_object()) << line;
    objects.push_back(object);
  }
  return objects;
}

// The columns of the configuration below, at their offsets: each its width
// and the blank after it; the speed, last, runs to the end of the line.
struct ColumnSlice {
  const char* key;
  std::size_t width;  // 0: to the end of the line
};
constexpr ColumnSlice kColumns[] = {{"address", 20},  {"name", 24},  {"location", 16},
                                    {"operator", 20}, {"phone", 12}, {"internet", 30},
                                    {"speed", 0}};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What a text line shows in each column, trimmed and in UTF-8, as the JSON
// object gives it.
Json ColumnsOfLine(const std::string& line) {
  Json columns = Json::object();
  std::size_t begin = 0;
  for (const ColumnSlice& column : kColumns) {
    const std::size_t width = column.width == 0 ? std::string::npos : column.width;
    const std::string text = begin >= line.size() ? "" : line.substr(begin, width);
    columns[column.key] = platform::Utf8FromCp850(Trimmed(text));
    begin += column.width + 1;
  }
  return columns;
}

// The keys of the columns a row of marks marks.
Json MarkedKeys(const std::string& marks) {
  Json keys = Json::array();
  std::size_t begin = 0;
  for (const ColumnSlice& column : kColumns) {
    const std::size_t end = column.width == 0 ? marks.size() : begin + column.width;
    if (begin < marks.size() && marks.substr(begin, end - begin).find('^') != std::string::npos) {
      keys.push_back(column.key);
    }
    begin = end + 1;
  }
  return keys;
}

// The object's columns, the address among them, without the entry.
Json ColumnsOfObject(const Json& object, const Json& address) {
  Json columns = Json::object();
  columns["address"] = address;
  for (const ColumnSlice& column : kColumns) {
    if (object.contains(column.key) && std::string(column.key) != "address") {
      columns[column.key] = object[column.key];
    }
  }
  return columns;
}

// The lines of a section of the text report: after its title and the blank
// under it, up to the next blank line, or for the last section up to the
// report's closing blank and "<End of file>".
Lines Section(const Lines& report, const std::string& title, bool last) {
  const auto found = std::find(report.begin(), report.end(), title);
  if (report.end() - found < 2) {
    ADD_FAILURE() << "no title " << title;
    return {};
  }
  const auto end = last ? report.end() - 2 : std::find(found + 2, report.end(), " ");
  return Lines(found + 2, end);
}

struct Edition {
  const char* program;
  const char* pairing;
  const char* sort;
  const char* newTitle;
  const char* goneTitle;
  const char* changedTitle;
};

const Edition kEditions[] = {
    {kEnglishProgram, "CHANGES", "SORT", "     New systems in the net:",
     "     Systems no longer in the net:", "     Systems changed in the net:"},
    {kFrenchProgram, "MODIFS", "TRI", "     Nouveaux systèmes du réseau:",
     "     Systèmes sortis du réseau:", "     Systèmes modifiés dans le réseau:"},
};

// A week of a real-shaped net of some 6 000 entries, more than two blocks of
// the comparison and of the sort, with a share of its systems added,
// removed, changed and moved; names, places and operators with letters of
// code page 850.
bench::Series WriteRealShapedSeries() {
  bench::SeriesSettings settings;
  settings.entries = 6000;
  settings.changeShare = 0.08;
  bench::Series series = bench::GenerateSeries(settings);
  bench::WriteNodelist(bench::NodelistFileName(series.previous.day), series.previous.lines);
  bench::WriteNodelist(bench::NodelistFileName(series.newest.day), series.newest.lines);
  WriteFileBytes("ROSTA.CFG", CrLfLines({"ADR 20", "/ABLOTIV", "NOSPL", "NOPOINT"}));
  return series;
}

std::set<std::string> Utf8Lines(const std::vector<std::string>& lines) {
  std::set<std::string> set;
  for (const std::string& line : lines) {
    set.insert(platform::Utf8FromCp850(line));
  }
  return set;
}

// The text report and the JSON Lines report of one run, on the same pair:
// the same systems in the same order, section by section, sorted or not.
TEST(JsonReport, TheObjectsOfAWholeRunAreTheTextSectionsLineForLine) {
  for (const Edition& edition : kEditions) {
    for (const bool sorted : {false, true}) {
      SCOPED_TRACE(std::string(edition.program) + (sorted ? ", sorted" : ""));
      TempDir dir;
      const bench::Series series = WriteRealShapedSeries();
      Lines words = {edition.pairing};
      if (sorted) {
        words.push_back(edition.sort);
      }
      const ProgramResult text =
          RunRedirected(edition.program, Joined({"NODELIST", "out.txt"}, words));
      ASSERT_EQ(text.exitStatus, 0) << text.output;
      const ProgramResult json =
          RunRedirected(edition.program, Joined({"NODELIST", "out.json", "JSON"}, words));
      ASSERT_EQ(json.exitStatus, 0) << json.output;
      EXPECT_FALSE(AnyWorkFileLeft());

      const Lines report = ReadCrLfLines("out.txt");
      const Lines newLines = Section(report, Cp850(edition.newTitle), false);
      const Lines goneLines = Section(report, Cp850(edition.goneTitle), false);
      const Lines changedLines = Section(report, Cp850(edition.changedTitle), true);
      ASSERT_EQ(changedLines.size() % 3, 0u);
      ASSERT_FALSE(newLines.empty());
      ASSERT_FALSE(goneLines.empty());
      ASSERT_FALSE(changedLines.empty());

      const std::vector<Json> objects = ParsedObjects("out.json");
      ASSERT_EQ(objects.size(), 1 + newLines.size() + goneLines.size() + changedLines.size() / 3);
      const Json& run = objects[0];
      EXPECT_EQ(run["counts"]["new"], newLines.size());
      EXPECT_EQ(run["counts"]["gone"], goneLines.size());
      EXPECT_EQ(run["counts"]["changed"], changedLines.size() / 3);
      EXPECT_EQ(run["newest"]["name"], "NODELIST.358");
      EXPECT_EQ(run["newest"]["day"], 358);
      EXPECT_EQ(run["newest"]["date"], "2026-12-24");
      EXPECT_EQ(run["previous"]["name"], "NODELIST.351");
      EXPECT_EQ(run["previous"]["date"], "2026-12-17");
      EXPECT_EQ(run["previous"]["first_line"],
                platform::Utf8FromCp850(series.previous.lines.front()));

      const std::set<std::string> newestEntries = Utf8Lines(series.newest.lines);
      const std::set<std::string> previousEntries = Utf8Lines(series.previous.lines);
      std::size_t next = 1;
      for (const auto& [change, lines, entries] :
           {std::tuple{"new", &newLines, &newestEntries},
            std::tuple{"gone", &goneLines, &previousEntries}}) {
        for (const std::string& line : *lines) {
          const Json& object = objects[next++];
          SCOPED_TRACE(object.dump());
          EXPECT_EQ(object["change"], change);
          EXPECT_EQ(ColumnsOfObject(object, object["address"]), ColumnsOfLine(line));
          EXPECT_EQ(entries->count(object["entry"].get<std::string>()), 1u);
        }
      }
      for (std::size_t pair = 0; pair < changedLines.size(); pair += 3) {
        const Json& object = objects[next++];
        SCOPED_TRACE(object.dump());
        EXPECT_EQ(object["change"], "changed");
        EXPECT_EQ(ColumnsOfObject(object["old"], object["address"]),
                  ColumnsOfLine(changedLines[pair]));
        EXPECT_EQ(ColumnsOfObject(object["new"], object["address"]),
                  ColumnsOfLine(changedLines[pair + 1]));
        EXPECT_EQ(object["differ"], MarkedKeys(changedLines[pair + 2]));
        EXPECT_EQ(previousEntries.count(object["old"]["entry"].get<std::string>()), 1u);
        EXPECT_EQ(newestEntries.count(object["new"]["entry"].get<std::string>()), 1u);
      }
    }
  }
}

// The example series of the project, and its configuration unless told.
void CopyExamples(bool withConfiguration = true) {
  for (const char* name : {"NODELIST.068", "NODELIST.075", "ROSTA.CFG"}) {
    if (withConfiguration || std::string(name) != "ROSTA.CFG") {
      std::filesystem::copy_file(ProjectRoot() / "examples" / name, name);
    }
  }
}

std::vector<Json> RunOnExamples(const char* program, const Lines& words) {
  CopyExamples();
  const ProgramResult result = RunRedirected(program, Joined({"NODELIST", "out.json"}, words));
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  return ParsedObjects("out.json");
}

Json FindSystem(const std::vector<Json>& objects, const std::string& address) {
  for (const Json& object : objects) {
    if (object.value("address", "") == address) {
      return object;
    }
  }
  ADD_FAILURE() << "no system " << address;
  return {};
}

std::set<std::string> KeysOf(const Json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) {
    keys.insert(item.key());
  }
  return keys;
}

// The example series names its new system Café Müller in code page 850.
TEST(JsonReport, NamesOutsideAsciiAreUtf8AndTheEditionsWriteTheSameObjects) {
  std::vector<std::vector<Json>> byEdition;
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    byEdition.push_back(RunOnExamples(edition.program, {"JSON", "NODATE", edition.pairing}));
    const Json cafe = FindSystem(byEdition.back(), "2:241/5");
    EXPECT_EQ(cafe["name"], "Caf\u00e9 M\u00fcller");
    EXPECT_EQ(cafe["entry"],
              ",5,Caf\u00e9_M\u00fcller,Ferryville,Vera_Fuchs,49-41-555-0205,9600,XA,V32B,V42B");
    EXPECT_EQ(ReadFileBytes("out.json").find('\x82'), std::string::npos)
        << "no byte of code page 850";
  }
  ASSERT_EQ(byEdition.size(), 2u);
  EXPECT_EQ(byEdition[0], byEdition[1]);
}

TEST(JsonReport, AChangedSystemCarriesItsOldAndNewColumnsAndTheKeysThatDiffer) {
  TempDir dir;
  const std::vector<Json> objects = RunOnExamples(kEnglishProgram, {"JSON", "CHANGES"});
  const Json changed = FindSystem(objects, "2:240/2");
  EXPECT_EQ(KeysOf(changed), (std::set<std::string>{"change", "address", "zone", "net", "node",
                                                    "point", "old", "new", "differ"}));
  EXPECT_EQ(changed["change"], "changed");
  EXPECT_EQ(changed["zone"], 2);
  EXPECT_EQ(changed["net"], 240);
  EXPECT_EQ(changed["node"], 2);
  EXPECT_EQ(changed["point"], 0);
  // /ABLTV in the example's configuration: the address stands on its own.
  const std::set<std::string> columns = {"name", "location", "phone", "speed", "entry"};
  EXPECT_EQ(KeysOf(changed["old"]), columns);
  EXPECT_EQ(KeysOf(changed["new"]), columns);
  EXPECT_EQ(changed["old"]["phone"], "49-40-555-0122");
  EXPECT_EQ(changed["new"]["phone"], "49-40-555-0199");
  EXPECT_EQ(changed["old"]["speed"], "9600");
  EXPECT_EQ(changed["new"]["speed"], "14.4");
  EXPECT_EQ(changed["differ"], (Json{"phone", "speed"}));
  EXPECT_EQ(FindSystem(objects, "2:240/104")["differ"], Json{"name"});

  const Json gone = FindSystem(objects, "2:241/3");
  EXPECT_EQ(KeysOf(gone),
            (std::set<std::string>{"change", "address", "zone", "net", "node", "point", "name",
                                   "location", "phone", "speed", "entry"}));
  EXPECT_EQ(gone["change"], "gone");
}

TEST(JsonReport, TheRunObjectNamesTheListsAndTheDateUnlessNodate) {
  for (const bool dated : {true, false}) {
    SCOPED_TRACE(dated ? "dated" : "NODATE");
    TempDir dir;
    const std::vector<Json> objects =
        RunOnExamples(kEnglishProgram, dated ? Lines{"JSON"} : Lines{"JSON", "NODATE"});
    ASSERT_FALSE(objects.empty());
    const Json& run = objects[0];
    EXPECT_FALSE(run.contains("change"));
    EXPECT_EQ(run["program"], "ROSTA");
    EXPECT_EQ(run["newest"]["name"], "NODELIST.075");
    EXPECT_EQ(run["newest"]["day"], 75);
    EXPECT_EQ(run["newest"]["date"], "1996-03-15");
    EXPECT_EQ(run["previous"]["name"], "NODELIST.068");
    EXPECT_EQ(run["previous"]["first_line"],
              ";A Example Nodelist for Friday, March 8, 1996 -- Day number 068 : 11433");
    EXPECT_EQ(run.contains("date"), dated);
    if (dated) {
      EXPECT_EQ(run["date"], "2026-12-31T12:00:00");
    }
    // Without CHANGES the changed systems are counted as new and gone.
    EXPECT_FALSE(run["counts"].contains("changed"));
    EXPECT_EQ(run["counts"]["new"], 5);
    EXPECT_EQ(run["counts"]["gone"], 4);
    EXPECT_EQ(objects.size(), 10u);
  }
}

struct MixCase {
  const char* what;
  const char* program;
  std::string held;  // the report before the run; empty for none
  Lines words;
  const char* row;  // empty when the run is not refused
};

TEST(JsonReport, JsonLinesAndTextAreNeverMixedInOneReport) {
  const std::string json = "{\"program\":\"ROSTA\"}\r\n";
  const std::string text = " \r\nCompiled by ROSTA\r\n";
  const std::string utf8Text = " \r\nCompil\u00e9 par ROSTA\r\n";
  const MixCase cases[] = {
      {"JSON to text",
       kEnglishProgram,
       text,
       {"JSON"},
       "Report holds a text report, no JSON Lines added to it: OUT.JSON"},
      {"JSON to a UTF-8 text",
       kEnglishProgram,
       utf8Text,
       {"JSON", "UTF8"},
       "Report holds a text report, no JSON Lines added to it: OUT.JSON"},
      {"text to JSON",
       kEnglishProgram,
       json,
       {},
       "Report holds JSON Lines, no text report added to it: OUT.JSON"},
      {"UTF-8 text to JSON",
       kEnglishProgram,
       json,
       {"UTF8"},
       "Report holds JSON Lines, no text report added to it: OUT.JSON"},
      {"French, JSON to text",
       kFrenchProgram,
       text,
       {"JSON"},
       "Le rapport contient un rapport en texte, pas d'ajout en JSON Lines : OUT.JSON"},
      {"French, text to JSON",
       kFrenchProgram,
       json,
       {},
       "Le rapport contient des JSON Lines, pas d'ajout de rapport en texte : OUT.JSON"},
      {"JSON to JSON", kEnglishProgram, json, {"JSON"}, ""},
      {"JSON to an empty file", kEnglishProgram, "", {"JSON"}, ""},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    CopyExamples();
    WriteFileBytes("OUT.JSON", c.held);
    const ProgramResult result =
        RunRedirected(c.program, Joined({"NODELIST", "out.json"}, c.words));
    const std::string report = ReadFileBytes("OUT.JSON");
    if (*c.row != '\0') {
      EXPECT_EQ(result.exitStatus, 1) << result.output;
      EXPECT_NE(result.output.find(std::string(c.row) + "\n"), std::string::npos) << result.output;
      EXPECT_EQ(report, c.held);
      EXPECT_NE(ReadFileBytes("ERROR.WRK").find("   " + Cp850(c.row) + "\r\n"), std::string::npos);
      EXPECT_EQ(result.output.find("Processing first file"), std::string::npos);
    } else {
      EXPECT_EQ(result.exitStatus, 0) << result.output;
      EXPECT_TRUE(report.starts_with(c.held));
      const std::vector<Json> objects = ParsedObjects("OUT.JSON");
      EXPECT_EQ(objects.size(), (c.held.empty() ? 0u : 1u) + 10u);
      EXPECT_FALSE(FileExists("ERROR.WRK"));
    }
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

// JSON Lines are no message body: JSON and POST together are refused.
TEST(JsonReport, IsNeverPosted) {
  const struct {
    const char* program;
    const char* post;
    const char* row;
  } cases[] = {
      {kEnglishProgram, "POST", "JSON Lines are no message to post: give JSON or POST, not both"},
      {kFrenchProgram, "PUBLIER",
       "Des JSON Lines ne sont pas un message à publier : donnez JSON ou PUBLIER, pas les deux"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.post);
    TempDir dir;
    CopyExamples();
    const ProgramResult result = RunRedirected(c.program, {"NODELIST", "out.json", "JSON", c.post});
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find(std::string(c.row) + "\n"), std::string::npos) << result.output;
    EXPECT_FALSE(FileExists("out.json"));
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

// Written anew, a text report gives way to JSON Lines; on the standard
// output nothing is appended to.
TEST(JsonReport, AReportWrittenAnewOrOnTheOutputTakesEitherForm) {
  TempDir dir;
  CopyExamples(false);
  WriteFileBytes("ROSTA.CFG", CrLfLines({"/ABLTV", "NOPOINT", "OUTPUT=OVERWRITE"}));
  WriteFileBytes("OUT.TXT", " \r\nCompiled by ROSTA\r\n");
  const ProgramResult rewritten = RunRedirected(kEnglishProgram, {"NODELIST", "out.txt", "JSON"});
  EXPECT_EQ(rewritten.exitStatus, 0) << rewritten.output;
  EXPECT_EQ(ParsedObjects("OUT.TXT").size(), 10u);

  const ProgramResult output =
      RunRedirected(kEnglishProgram, {"NODELIST", "-", "JSON", "QUIET", "STALE=0"});
  EXPECT_EQ(output.exitStatus, 0) << output.output;
  EXPECT_EQ(CountOf(output.output, "\"change\":"), 9u) << output.output;
  EXPECT_TRUE(output.output.starts_with("{\"program\":\"ROSTA\"")) << output.output;
}

}  // namespace
}  // namespace rosta::testing
