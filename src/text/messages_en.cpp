// The English table.
#include <string>

#include "text/catalogue_source.h"
#include "text/version.h"

namespace rosta::text {

// The table is a function static, so it is built at the first call and not at program load, and
// later calls skip the initialisers. The statics are initialised in the order they stand, and the
// composed strings come first because entries of the table read them. If building one of them
// throws, for want of memory for instance, it counts as not built and the next call tries again; a
// fault that MakeCatalogue finds in the table aborts instead and cannot be caught. The language
// guards these initialisations, so two threads arriving together still build one table.
const MessageCatalogue& EnglishCatalogue() {
  // The first row of the banner, joined here because an entry of the table takes a string_view and
  // needs a finished string to look at. kMakersNotice is itself a string_view, which cannot be
  // added to a string with +, hence the explicit std::string around it. The notice follows the
  // version after seven fixed spaces, so its column moves with the length of kVersion: a version
  // of three characters puts 6 + 3 + 7 = 16 characters before it, one of five characters 18.
  static const std::string banner =
      "ROSTA " + std::string(kVersion) + "       " + std::string(kMakersNotice);
  // The text of MsgCompiledBy, built from the same kVersion and kMakersNotice as the banner, so
  // that a change to either constant reaches both and the two cannot disagree. The length follows
  // the version: with three characters it is 26 for the opening words, 3 for the version, 2 for
  // the comma and space and 29 for the notice, 60 in all. That matters when a longer version or
  // notice has to fit a row of fixed width.
  static const std::string compiledBy =
      "Compiled by ROSTA version " + std::string(kVersion) + ", " + std::string(kMakersNotice);
  // The first of the version rows, with the program's name in small letters as it is typed in the
  // help rows, unlike the capitals of the banner. A kVersion of "1.2" would give "rosta 1.2". The
  // row under it takes kMakersNotice directly, since nothing has to be joined to it.
  static const std::string nameAndVersion = "rosta " + std::string(kVersion);
  static const MessageCatalogue catalogue = MakeCatalogue({
      .texts =
          {
              {MsgProcessingFirstFile, "Processing first file:"},
              {MsgProcessingSecondFile, "Processing second file:"},
              {MsgProcessingLine, "Processing line"},
              {MsgLine, "Line"},
              {MsgCompilingDone, "Compiling done."},
              {MsgProcessingTime, "Processing time: "},

              {MsgMissingCommandLine, "Missing command line!"},
              {LogMissingCommandLine, "   Missing command line"},
              {MsgIllegalCommandLine, "Illegal command line: "},
              {LogIllegalCommandLine, "   Illegal command line"},
              {LogCommandLineQuoteOpen, "   - `"},
              {LogCommandLineQuoteClose, "'"},
              {KwSort, "SORT"},
              {KwChanges, "CHANGES"},

              {MsgBannerTitle, banner},
              {MsgBannerSubtitle, "                 Nodelist compare utility"},
              {MsgInputFiles, "Input files = "},
              {MsgOutputFile, "Output file = "},
              {MsgNoAdmin, "Administrative addresses will not be listed"},
              {MsgNoPoints, "Point addresses will not be listed."},
              {MsgNoPrivate, "Private systems will not be listed."},
              {MsgNoDown, "`Down' systems will not be listed."},
              {MsgNetOnlyStart, "Only addresses "},
              {MsgNetOnlyEnd, "/* will be listed."},
              {MsgNoHold, "`Hold' addresses will not be listed."},
              {MsgNoPhonePrefix, "Phone headers (`+' and `1-') will be removed."},
              {MsgNoSpecialFlags, "FAX flags will not be listed."},
              {MsgNoDateHeader, "Compilation date header will not be present."},
              {MsgOutputOrder, "Output order:"},
              {MsgOverwrite, "  Output file will be overwritten if found."},
              {MsgColumnAddress, "network Address"},
              {MsgColumnBbsName, "BBS name"},
              {MsgColumnLocation, "bbs Location"},
              {MsgColumnOperator, "system Operator"},
              {MsgColumnTelephone, "Telephone number"},
              {MsgColumnSpeed, "max. modem Velocity"},
              {MsgColumnInternet, "Internet address"},

              {MsgIllegalConfigParameters, "Illegal parameters in configuration file!"},
              {MsgFaultyLineFollows, "Faulty line reads as follows:"},
              {LogIllegalConfigParameter, "   Illegal parameter found in configuration file"},
              {LogFaultyLineQuoteOpen, "   Faulty line reads `"},
              {LogFaultyLineQuoteClose, "'"},

              {MsgInputNotFound, "Input file not found!"},
              {LogInputNotFound, "   Input file not found"},
              {MsgConfigNotFound, "Configuration file not found!"},
              {LogConfigNotFound, "   Configuration file not found"},
              {MsgNoSecondFile, "No second file found to compare with!"},
              {LogNoSecondFile, "   No second file found to compare with"},
              {MsgOutOfMemory1, "ROSTA has run out of memory;  it needs at least 534k"},
              {MsgOutOfMemory2, "(547,000) bytes to run.  Please remove a few TSR's and"},
              {MsgOutOfMemory3, "try running it again."},
              {LogOutOfMemory, "   Out of memory"},
              {MsgFailureType, "Type"},
              {MsgFailureLocation, "error found at location"},
              {MsgIllegalOutputName, "Illegal output file name: "},
              {MsgWorkFilesInternal, "   *.WRK is used internally by the program!"},
              {LogWorkFileAsOutput, "*.WRK used as an output file."},

              {MsgSortingFirstFile, "Sorting first file..."},
              {MsgSortingSecondFile, "Sorting second file..."},
              {MsgSortPassNo, "Pass no."},
              {MsgBlockInputBegins, "Block input begins..."},
              {MsgInputBlockFinished, "Input block finished"},
              {MsgSortBegins, "Sort Begins..."},
              {MsgBlockEndOutputing, "Block end, outputing..."},
              {MsgBlockOutputFinished, "Block output finished."},

              {MsgLoadingFirstFile, "Loading first file..."},
              {MsgLoadingSecondFile, "Loading second file..."},
              {MsgComparePass, "Pass"},
              {MsgSequence, "- Sequence"},
              {MsgSeries, "- Series"},
              {MsgComparing, "Comparing..."},
              {MsgOutputtingToTemporaryFile, "Outputting to temporary file:"},
              {MsgFile2, "File 2..."},
              {MsgFile1, "File 1..."},
              {MsgDumpingRest, "Dumping rest of file, this could take a while..."},
              {MsgDumping, "Dumping..."},

              {MsgPairingChangedSystems, "Pairing changed systems..."},

              {MsgWritingOutputFile, "Writing output file..."},
              {MsgCompiledFrom, "Compiled from "},
              {MsgAnd, " and "},
              {MsgOn, " on "},
              {MsgAt, " at "},
              {MsgCompiledBy, compiledBy},
              {MsgNewSystems, "     New systems in the net:"},
              {MsgSystemsNoLonger, "     Systems no longer in the net:"},
              {MsgSystemsChanged, "     Systems changed in the net:"},
              {MsgEndOfFile, "<End of file>"},
          },
      .monthNames = {"January", "February", "March", "April", "May", "June", "July", "August",
                     "September", "October", "November", "December"},
      .usageRows =
          {
              "ROSTA input_files output_file [options] [/a|b|l|o|t|v]",
              "",
              "INPUT_FILE  = Raw nodelist files to be compared",
              "OUTPUT_FILE = File where the result is to be output",
              "       NOTE:  PRN, CON, and other devices aren't allowed!",
              "/ABLOTV     = Display order in the output file, any or all of",
              "              these letters in any order (default is /ABL)",
              "           A = Network Address",
              "           B = BBS Name",
              "           L = BBS Location",
              "           O = Operator's Name",
              "           T = Telephone Number",
              "           V = Maximun modem velocity (speed)",
              "",
              "Hit Esc to end, any other key for a list of options.",
          },
      .optionRows =
          {
              "Options:",
              "  NOADMIN = No administrative nodes in the output listing.",
              "  NOPOINT = No point addresses in the output listing.",
              "   NODOWN = No `Down' systems in the ...",
              "   NOHOLD = No `Hold' systems in the ...",
              "    NOPVT = No private systems (Pvt) in the ...",
              "    NOSPL = No QWK, PLK, or FAX flags in the ...",
              "   NOPHDR = No phone headers (`+' or `1-') in the ...",
              "  NET=X:Y = List only nodes in net `X:Y'",
              " CFG=file = Use a different configuration file than the",
              "            default TOVRAK.CFG, must be a valid DOS",
              "            filename with optionnal path",
              "     SORT = Sort items in the output file",
          },
      .dateOrder = DateOrder::MonthFirst,
      .endRowAfterOutputOrder = false,
      .logsIllegalOutputName = true,
      .helpRows =
          {
              "Usage: rosta SERIES REPORT [option ...]",
              "       rosta --help | --version",
              "",
              "Compares the newest and the previous nodelist of SERIES (NODELIST picks",
              "among NODELIST.nnn by day number) and appends to REPORT the systems new in",
              "the net and those no longer in it. Reads ROSTA.CFG, which may be empty, in",
              "the current directory.",
              "",
              "Options, in any letter case; a later word overrides an earlier one:",
              "  NOADMIN  ADMIN    leave out / keep the administrative entries",
              "  NOPOINT  POINT    leave out / keep the point entries",
              "  NOPVT    PVT      leave out / keep the private systems",
              "  NODOWN   DOWN     leave out / keep the systems marked Down",
              "  NOHOLD   HOLD     leave out / keep the systems marked Hold",
              "  NOPHDR   PHDR     remove / keep the phone prefixes + and 1-",
              "  NOSPL    SPL      leave out / keep the FAX, QWK and PLK markers",
              "  NODATE   DATE     leave out / keep the date header of the report",
              "  NET=zone:net      list only the addresses of that net",
              "  /ABLOTV           the columns in order (default /ABL): Address, BBS name,",
              "                    Location, Operator, Telephone, Velocity (modem speed)",
              "  CFG=file          read this configuration file instead of ROSTA.CFG",
              "  SORT              sort both lists of the report",
              "",
              "Quote a pattern: rosta 'NODELIST.*' newnodes.txt NOPOINT SORT",
              "Read a report on a UTF-8 terminal: iconv -f CP850 -t UTF-8 REPORT",
              "The manual: man rosta",
          },
      .versionRows =
          {
              nameAndVersion,
              kMakersNotice,
              "Free software under the MIT licence (see the LICENSE file).",
          },
  });
  // The reference stays good until the statics are destroyed at the end of the program, so callers
  // may keep it and need not copy the table. Statics go in the reverse order of their completion:
  // an object finished after this table may still read it in its destructor, one finished before
  // it may not. The table holds converted strings of its own and no view into banner, compiledBy
  // or nameAndVersion.
  return catalogue;
}

}  // namespace rosta::text
