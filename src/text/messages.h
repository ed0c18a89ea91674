// The message catalogue: every text the program writes, one table per
// edition, keyed by ids shared by both tables. Texts are CP850 bytes. What
// else differs by edition (the order of day and month, the row end after the
// column-order label, the English-only log line) is data of the table too.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rosta::text {

enum MsgId : std::size_t {
  // Program flow.
  MsgProcessingFirstFile,
  MsgProcessingSecondFile,
  MsgProcessingLine,
  MsgLine,
  MsgCompilingDone,
  MsgProcessingTime,
  MsgWaitingForOtherRun,
  // Command line.
  MsgMissingCommandLine,
  LogMissingCommandLine,
  MsgIllegalCommandLine,
  LogIllegalCommandLine,
  LogCommandLineQuoteOpen,
  LogCommandLineQuoteClose,
  KwSort,
  KwKeep,
  KwChanges,
  KwSummary,
  KwStatus,
  KwQuiet,
  // Settings screen.
  MsgBannerTitle,
  MsgBannerSubtitle,
  MsgInputFiles,
  MsgOutputFile,
  MsgNoAdmin,
  MsgNoPoints,
  MsgNoPrivate,
  MsgNoDown,
  MsgNetOnlyStart,
  MsgNetOnlyEnd,
  MsgNoHold,
  MsgNoPhonePrefix,
  MsgNoSpecialFlags,
  MsgNoDateHeader,
  MsgOutputOrder,
  MsgOverwrite,
  MsgUtf8Report,
  MsgJsonReport,
  // Column names on the settings screen; the column's letter is the capital
  // inside its name.
  MsgColumnAddress,
  MsgColumnBbsName,
  MsgColumnLocation,
  MsgColumnOperator,
  MsgColumnTelephone,
  MsgColumnSpeed,
  MsgColumnInternet,
  // Configuration file.
  MsgIllegalConfigParameters,
  MsgFaultyLineFollows,
  LogIllegalConfigParameter,
  LogFaultyLineQuoteOpen,
  LogFaultyLineQuoteClose,
  // Error trap and log.
  MsgInputNotFound,
  LogInputNotFound,
  MsgConfigNotFound,
  LogConfigNotFound,
  MsgNoSecondFile,
  LogNoSecondFile,
  // No list dated the days SINCE= asks for before the newest.
  MsgNoListOldEnough,
  MsgDaysOrMoreBefore,
  MsgEarliestListIs,
  MsgListOfDate,
  MsgOutOfMemory1,
  MsgOutOfMemory2,
  MsgOutOfMemory3,
  LogOutOfMemory,
  MsgFailureType,
  MsgFailureLocation,
  MsgIllegalOutputName,
  MsgWorkFilesInternal,
  LogWorkFileAsOutput,
  // A damaged nodelist, and lines beyond their bounds: the file, then the
  // numbers.
  MsgDamagedNodelist,
  LogDamagedNodelist,
  MsgCrcStated,
  MsgCrcExpected,
  MsgCrcFound,
  MsgNodelistLineTooLong,
  LogNodelistLineTooLong,
  MsgListingLineTooLong,
  LogListingLineTooLong,
  MsgAtLine,
  // Packed nodelists and nodediffs: the settings screen's note on an unpacked
  // list, an archive that cannot be read at all, one that fails while it is
  // read, and a nodediff that does not fit its list.
  MsgFromArchive,
  MsgUnreadableArchive,
  MsgNeedsUnpacker,
  MsgNeedsUnpackerEnd,
  MsgAmbiguousArchive,
  MsgNameTwiceArchive,
  MsgSeveralListsArchive,
  MsgNotRegularArchive,
  MsgOtherVolumeArchive,
  MsgTooManyEntriesArchive,
  // A file the system would not let the run read, with the system's reason.
  MsgRefusedFile,
  MsgRefusedFileEnd,
  MsgKeptAs,
  MsgNotKept,
  MsgDamagedArchive,
  LogDamagedArchive,
  MsgBadNodediff,
  LogBadNodediff,
  MsgListTooLarge,
  LogListTooLarge,
  // A report appended to in the other encoding than the one it holds.
  MsgReportHoldsCp850,
  LogReportHoldsCp850,
  MsgReportHoldsUtf8,
  LogReportHoldsUtf8,
  // A JSON Lines report appended to a text report, or text to JSON Lines.
  MsgReportHoldsText,
  LogReportHoldsText,
  MsgReportHoldsJson,
  LogReportHoldsJson,
  // External sort.
  MsgSortingFirstFile,
  MsgSortingSecondFile,
  MsgSortPassNo,
  MsgBlockInputBegins,
  MsgInputBlockFinished,
  MsgSortBegins,
  MsgBlockEndOutputing,
  MsgBlockOutputFinished,
  // Comparison.
  MsgLoadingFirstFile,
  MsgLoadingSecondFile,
  MsgComparePass,
  MsgSequence,
  MsgSeries,
  MsgComparing,
  MsgOutputtingToTemporaryFile,
  MsgFile2,
  MsgFile1,
  MsgDumpingRest,
  MsgDumping,
  // Pairing of the changed systems.
  MsgPairingChangedSystems,
  // Report.
  MsgWritingOutputFile,
  MsgCompiledFrom,
  MsgAnd,
  MsgOn,
  MsgAt,
  MsgCompiledBy,
  MsgNewSystems,
  MsgSystemsNoLonger,
  MsgSystemsChanged,
  MsgEndOfFile,
  // The summary under the header: each count with its word, one and many.
  MsgSummaryNewOne,
  MsgSummaryNewMany,
  MsgSummaryGoneOne,
  MsgSummaryGoneMany,
  MsgSummaryChangedOne,
  MsgSummaryChangedMany,
  MsgSummaryListsStart,
  MsgSummaryLists,
  MsgSummarySystemOne,
  MsgSummarySystemMany,
  // Each pair reported once, the report posted as a message, and the words
  // that say what is wrong with a command line or a configuration line.
  KwOnce,
  KwPost,
  MsgAlreadyReported,
  MsgAgainst,
  MsgTooWideToPost,
  MsgColumnsAtMost,
  MsgJsonNotPosted,
  MsgAtMostWords,
  MsgWordsGiven,
  MsgTakesBlankAnd,
  MsgAWidth,
  MsgAText,
  MsgAName,
  MsgTakesWidthUpTo,
  MsgBlankAfter,
  MsgBlankBefore,
  MsgDirectoryNotWritable,
  MsgStaleNewest,
  MsgStaleDated,
  MsgStaleAgo,
  MsgStaleDaysAgo,
  // Diagnostics: the program's name before a line on standard error, what
  // goes between a file and what is wrong with it, and the reasons.
  MsgProgramName,
  MsgNameSeparator,
  // The configuration file looked for under its fallback name as well.
  MsgNorFallback,
  MsgSeriesNotFoundIn,
  MsgOnlyOneOfSeriesIn,
  MsgReservedReportName,
  MsgReportIsFileOfTheRun,
  MsgNotASetting,
  MsgReasonImpossibleLength,
  MsgReasonOutOfMemory,
  MsgReasonFileNotFound,
  MsgReasonDiskFull,
  MsgReasonReadPastEnd,
  MsgReasonBadFileName,
  MsgReasonTooManyFiles,
  MsgReasonNoSuchDevice,
  MsgReasonWriteProtected,
  MsgReasonNotReady,
  MsgReasonCrossDevice,
  MsgReasonAccessDenied,
  MsgReasonPathNotFound,
  MsgReasonDeviceError,
  MsgReasonFileInUse,
  MsgReasonTooManyLinks,
  MsgReasonDamagedArchive,
  MsgReasonBadNodediff,
  MsgReasonProgramFault,
  MsgReasonUnpackerTimedOut,
  MsgReasonTooManyEntries,
  MsgReasonNoReader,
  MsgReasonNotRegularFile,
  MsgReasonListTooLarge,
  MsgReasonOtherHostError,
  kMessageCount
};

enum class DateOrder { MonthFirst, DayFirst };

struct MessageCatalogue {
  std::array<std::string, kMessageCount> texts;
  std::array<std::string, 12> monthNames;  // January first
  std::vector<std::string> usageRows;
  std::vector<std::string> optionRows;
  // Order of day and month in the headers of the log and the report.
  DateOrder dateOrder;
  // The settings screen ends the row after the column-order label.
  bool endRowAfterOutputOrder;
  // The log entry of a refused report name repeats the console's first line.
  bool logsIllegalOutputName;
  // A count of 0 takes the word's singular ("0 système"), as 1 does.
  bool zeroIsSingular;
  // What a lone --help or --version prints instead of a run.
  std::vector<std::string> helpRows;
  std::vector<std::string> versionRows;

  const std::string& Text(MsgId id) const { return texts[id]; }
  // The month's name, month from 1 to 12.
  const std::string& MonthName(int month) const { return monthNames[month - 1]; }
  // The one or the many form of a word, as the count asks.
  const std::string& CountedText(long long count, MsgId one, MsgId many) const {
    return count == 1 || (count == 0 && zeroIsSingular) ? Text(one) : Text(many);
  }
};

// The one line that names the program's makers, in the banner and the report.
inline constexpr std::string_view kMakersNotice = "(C) 2026 The ROSTA developers";

const MessageCatalogue& EnglishCatalogue();
const MessageCatalogue& FrenchCatalogue();
// The table of the edition this program was built as.
const MessageCatalogue& EditionCatalogue();

}  // namespace rosta::text
