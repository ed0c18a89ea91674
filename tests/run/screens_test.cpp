/*
 * Compares whole screens, row by row, as the screen model holds them after ShowSettingsScreen or
 * ShowUsageScreen has run. The settings tests fill the file names and options, complete the
 * options and only then draw; the first checks the seven head rows, the second what comes below
 * them. The usage tests queue keys and expect the run to end, then pin some rows of the message
 * catalogues themselves. Texts are tried in English and French, and accented ones are turned into
 * code page 850 before they are compared.
 */
#include "run/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/columns.h"
#include "model/complete_settings.h"
#include "settings_fixture.h"

namespace rosta::run {
namespace {

// Blanks up to a column, then the text.
std::string AtColumn(int column, const std::string& text) {
  // Columns count from 1, so column 25 means 24 blanks. A column below 1 would turn into a huge
  // length in the cast.
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// Pads a label so that the text starts at the given column: "Input files = " has 14 characters, so
// column 25 takes 10 blanks. The label may have at most column - 1 bytes, as the subtraction is
// unsigned and would wrap. Accented labels must be converted by Cp850 beforehand, or a letter of
// two bytes would make the padding too short.
std::string AtColumn(const std::string& label, int column, const std::string& text) {
  return label + std::string(static_cast<std::size_t>(column) - 1 - label.size(), ' ') + text;
}

// The screen prints the shown text of each list, so the plain names are not set. Together with the
// output name this fills the last three of the seven head rows.
void SetFileNames(model::RunContext& run) {
  run.lists.newest.shown = "NODELIST.075";
  run.lists.previous.shown = "NODELIST.068";
  run.options.outputName = "OUT.TXT";
}

TEST(ShowSettingsScreen, ClearsAndShowsTheBannerAndTheFileNames) {
  const struct {
    const text::MessageCatalogue& messages;
    const char* subtitle;
    const char* inputLabel;
    const char* outputLabel;
  } cases[] = {
      {text::EnglishCatalogue(), "                 Nodelist compare utility",
       "Input files = ", "Output file = "},
      {text::FrenchCatalogue(), "                 Comparateur de nodelists",
       "Fichiers d'entrée = ", "Fichier de sortie = "},
  };
  for (const auto& c : cases) {
    TestRun test(c.messages);
    // Text left on the screen proves the clearing: if it stayed, the banner would not be the first
    // row.
    test.screen.Write("left from before");
    test.screen.EndRow();
    SetFileNames(test.run);
    model::CompleteSettings(test.run.options);
    ShowSettingsScreen(test.run);
    const auto& rows = test.screen.Rows();
    // Fewer rows must stop the test here, because the copy below reads up to the seventh.
    ASSERT_GE(rows.size(), 7u);
    const std::vector<std::string> head(rows.begin(), rows.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "ROSTA 1.00       " + std::string(text::kMakersNotice),
                        "",
                        c.subtitle,
                        "",
                        AtColumn(Cp850(c.inputLabel), 25, "NODELIST.075"),
                        AtColumn(25, "NODELIST.068"),
                        AtColumn(Cp850(c.outputLabel), 25, "OUT.TXT"),
                    }));
  }
}

// What follows the file names: the notices, the column order, the end.
std::vector<std::string> RowsAfterFileNames(const platform::ScreenModel& screen) {
  const auto& rows = screen.Rows();
  return rows.size() < 7 ? rows : std::vector<std::string>(rows.begin() + 7, rows.end());
}

const std::string kOrder = "Output order:";
// This label is 20 characters long and cannot stand before column 20, so the French columns begin
// on the row below it. The English label has 13 and shares its row with the first column.
const std::string kOrdre = Cp850("Ordre dans la liste:");

// The expected name comes from the catalogue, so these tests check order and layout rather than
// wording. The lookup is dereferenced unchecked: pass only letters that have a column, not the X
// or Q of the /AXQ case.
const std::string& ColumnName(const text::MessageCatalogue& messages, char letter) {
  return messages.Text(model::ColumnOfLetter(letter)->name);
}
std::string En(char letter) {
  return AtColumn(20, ColumnName(text::EnglishCatalogue(), letter));
}
std::string Fr(char letter) {
  return AtColumn(20, ColumnName(text::FrenchCatalogue(), letter));
}
// The first English column follows the label on its row after 6 blanks; later ones use En.
std::string EnOnLabel(char letter) {
  return AtColumn(kOrder, 20, ColumnName(text::EnglishCatalogue(), letter));
}

// The first character of the column order is skipped whatever it is, so "AB" shows only B.
// Repeated letters are shown again (/AAB gives A, A, B) and letters without a column are dropped
// (/AXQ gives A). Without a chosen order the columns are A, B and L. Notices stand above the
// order, except the one for overwriting, which comes below it.
TEST(ShowSettingsScreen, ShowsTheSettingsThatAreOnAndTheColumnOrder) {
  // Each setter changes the options of a new run, so no setting carries over from one case to the
  // next.
  const struct {
    const char* what;
    const text::MessageCatalogue& messages;
    void (*set)(model::RunOptions&);
    std::vector<std::string> rows;
  } cases[] = {
      {"no setting",
       text::EnglishCatalogue(),
       [](model::RunOptions&) {},
       {"", "", EnOnLabel('A'), En('B'), En('L'), "", ""}},
      {"no setting",
       text::FrenchCatalogue(),
       [](model::RunOptions&) {},
       {"", "", kOrdre, Fr('A'), Fr('B'), Fr('L'), "", ""}},
      {"/VTOLBA",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/VTOLBA"; },
       {"", "", EnOnLabel('V'), En('T'), En('O'), En('L'), En('B'), En('A'), "", ""}},
      {"/VTOLBA",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/VTOLBA"; },
       {"", "", kOrdre, Fr('V'), Fr('T'), Fr('O'), Fr('L'), Fr('B'), Fr('A'), "", ""}},
      {"/AAB",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/AAB"; },
       {"", "", EnOnLabel('A'), En('A'), En('B'), "", ""}},
      {"/AAB",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/AAB"; },
       {"", "", kOrdre, Fr('A'), Fr('A'), Fr('B'), "", ""}},
      {"/AXQ",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/AXQ"; },
       {"", "", EnOnLabel('A'), "", ""}},
      {"/AXQ",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/AXQ"; },
       {"", "", kOrdre, Fr('A'), "", ""}},
      {"/AIB",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/AIB"; },
       {"", "", EnOnLabel('A'), En('I'), En('B'), "", ""}},
      {"/AIB",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "/AIB"; },
       {"", "", kOrdre, Fr('A'), Fr('I'), Fr('B'), "", ""}},
      {"the slash is no column",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.columnOrder = "AB"; },
       {"", "", EnOnLabel('B'), "", ""}},
      {"empty net",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.netFilterOn = true; },
       {"", "Only addresses /* will be listed.", "", EnOnLabel('A'), En('B'), En('L'), "", ""}},
      {"empty net",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.netFilterOn = true; },
       {"", "Seules les adresses /* seront inclues.", "", kOrdre, Fr('A'), Fr('B'), Fr('L'), "",
        ""}},
      {"the pairing, like the sort, has no notice",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.pairChangedSystems = o.sortOutput = true; },
       {"", "", kOrdre, Fr('A'), Fr('B'), Fr('L'), "", ""}},
      {"the summary has no notice, the UTF-8 report has one",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.summarizeReport = o.utf8Report = true; },
       {"", "Output file will be written in UTF-8.", "", EnOnLabel('A'), En('B'), En('L'), "", ""}},
      {"the summary has no notice, the UTF-8 report has one",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.summarizeReport = o.utf8Report = true; },
       {"", Cp850("Le fichier de sortie sera écrit en UTF-8."), "", kOrdre, Fr('A'), Fr('B'),
        Fr('L'), "", ""}},
      {"the JSON Lines report has its notice",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) { o.jsonReport = true; },
       {"", "Output file will be written as JSON Lines.", "", EnOnLabel('A'), En('B'), En('L'), "",
        ""}},
      {"the JSON Lines report has its notice",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) { o.jsonReport = true; },
       {"", Cp850("Le fichier de sortie sera écrit en JSON Lines."), "", kOrdre, Fr('A'), Fr('B'),
        Fr('L'), "", ""}},
      {"every setting",
       text::EnglishCatalogue(),
       [](model::RunOptions& o) {
         // The flags are set here in the order in which their notices appear on the screen, from
         // the administrative addresses to the date header.
         o.skipAdmin = o.skipPoints = o.skipPrivate = o.skipDown = o.netFilterOn = true;
         o.skipHold = o.stripPhonePrefix = o.skipSpecialFlags = o.omitDateHeader = true;
         // Sorting and pairing are switched on as well but add no row to those expected.
         o.overwriteOutput = o.sortOutput = o.pairChangedSystems = true;
         o.netFilter = "2:5";
         o.columnOrder = "/T";
       },
       {"", "Administrative addresses will not be listed", "Point addresses will not be listed.",
        "Private systems will not be listed.", "`Down' systems will not be listed.",
        "Only addresses 2:5/* will be listed.", "`Hold' addresses will not be listed.",
        "Phone headers (`+' and `1-') will be removed.", "FAX flags will not be listed.",
        "Compilation date header will not be present.", "", EnOnLabel('T'),
        "  Output file will be overwritten if found.", "", ""}},
      {"every setting",
       text::FrenchCatalogue(),
       [](model::RunOptions& o) {
         o.skipAdmin = o.skipPoints = o.skipPrivate = o.skipDown = o.netFilterOn = true;
         o.skipHold = o.stripPhonePrefix = o.skipSpecialFlags = o.omitDateHeader = true;
         // The notice for overwriting is the only one expected below the column order.
         o.overwriteOutput = true;
         o.netFilter = "2:5";
         o.columnOrder = "/O";
       },
       {"", Cp850("Les adresses administratives seront exclues."),
        Cp850("Les systèmes `point' seront exclus."), Cp850("Les systèmes privés seront exclus."),
        Cp850("Les systèmes `hors-ligne' seront exclus."),
        "Seules les adresses 2:5/* seront inclues.", Cp850("Les systèmes `Hold' seront exclus."),
        Cp850("Les préfixes de téléphone (`+' et `1-') seront enlevés."),
        Cp850("Les indicateurs FAX ne seront pas présents."),
        Cp850("La date de compilation n'apparaîtra pas en entête."), "", kOrdre, Fr('O'),
        Cp850("  Si trouvé, le fichier de sortie sera écrasé."), "", ""}},
  };
  for (const auto& c : cases) {
    TestRun test(c.messages);
    SetFileNames(test.run);
    c.set(test.run.options);
    // The options are completed after the case has set its own, and before the screen reads them.
    model::CompleteSettings(test.run.options);
    ShowSettingsScreen(test.run);
    EXPECT_EQ(RowsAfterFileNames(test.screen), c.rows) << c.what;
  }
}

// The screen waits for one key and then ends the run with the refusal status, whether or not the
// options were shown. Only Esc as that first key leaves them out; an Esc queued behind another key
// comes too late, and when no key can come the options are shown.
TEST(ShowUsageScreen, ShowsTheOptionsUnlessEscIsPressed) {
  const struct {
    const char* what;
    const text::MessageCatalogue& messages;
    std::vector<platform::Key> keys;
    bool options;
  } cases[] = {
      {"Esc", text::EnglishCatalogue(), {platform::Key::Escape}, false},
      {"Esc", text::FrenchCatalogue(), {platform::Key::Escape}, false},
      {"another key", text::EnglishCatalogue(), {platform::Key::Other}, true},
      {"a cursor key",
       text::FrenchCatalogue(),
       {platform::Key::Other, platform::Key::Escape},
       true},
      {"no key can come", text::EnglishCatalogue(), {}, true},
  };
  for (const auto& c : cases) {
    TestRun test(c.messages);
    // The message that led to the usage screen must stay above it, so this screen, unlike the
    // settings screen, must not clear.
    test.screen.Write("Input file not found!");
    test.screen.EndRow();
    for (const platform::Key key : c.keys) {
      test.screen.QueueKey(key);
    }
    // The rows can be checked only after this call, which catches the RunEnd that the screen
    // throws instead of returning.
    const RunEnd end = ExpectRunEnd([&] { ShowUsageScreen(test.run); });
    EXPECT_EQ(end.exitStatus, kExitRefusedOrFailed) << c.what;
    EXPECT_EQ(test.screen.KeysWaitedFor(), 1) << c.what;

    // The expected rows are built in screen order: the message, a blank row, the usage rows and,
    // unless Esc came first, the options with a blank row of their own. One more blank row closes
    // both forms.
    std::vector<std::string> rows{"Input file not found!", ""};
    rows.insert(rows.end(), c.messages.usageRows.begin(), c.messages.usageRows.end());
    if (c.options) {
      rows.insert(rows.end(), c.messages.optionRows.begin(), c.messages.optionRows.end());
      rows.push_back("");
    }
    rows.push_back("");
    EXPECT_EQ(test.screen.Rows(), rows) << c.what;
  }
}

// The test above takes its expected rows from the catalogue and would follow any change made
// there; here chosen rows are written out. Spellings such as "Maximun" and "optionnal" and the
// leading blanks are compared letter for letter, so altering them in the catalogue fails here.
TEST(ShowUsageScreen, KeepsTheSpellingsAndIndentsOfItsRows) {
  const struct {
    const text::MessageCatalogue& messages;
    std::size_t usageRows;
    const char* usageRow13;
    const char* lastUsageRow;
    const char* optionRow12;
    const char* lastOptionRow;
  } cases[] = {
      {text::EnglishCatalogue(), 15, "           V = Maximun modem velocity (speed)",
       "Hit Esc to end, any other key for a list of options.",
       "            filename with optionnal path", "     SORT = Sort items in the output file"},
      {text::FrenchCatalogue(), 15, "           V = Vitesse maximale du modem",
       "Faire Esc pour terminer, autre touche pour les options.",
       "            valide avec chemin optionnel", "      TRI = Trier les items dans FICH_SORTIE"},
  };
  for (const auto& c : cases) {
    // The sizes are asserted first because the fixed indexes below would otherwise reach past the
    // end of a shorter catalogue.
    ASSERT_EQ(c.messages.usageRows.size(), c.usageRows);
    ASSERT_EQ(c.messages.optionRows.size(), 13u);
    EXPECT_EQ(c.messages.usageRows[1], "");
    // The field names count rows from 1 and the indexes from 0, so row 13 is index 12. The
    // catalogue holds its rows in code page 850, hence the conversion of the expected text.
    EXPECT_EQ(c.messages.usageRows[12], Cp850(c.usageRow13));
    EXPECT_EQ(c.messages.usageRows[13], "");
    EXPECT_EQ(c.messages.usageRows[14], Cp850(c.lastUsageRow));
    EXPECT_EQ(c.messages.optionRows[11], Cp850(c.optionRow12));
    EXPECT_EQ(c.messages.optionRows[12], Cp850(c.lastOptionRow));
  }
}

}  // namespace
}  // namespace rosta::run
