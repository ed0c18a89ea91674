// The fixed number of every step that can fail. The number is what the error
// log and the console report, so it never changes once given.
#pragma once

#include "platform/failure.h"

namespace rosta::loc {

// A failure that no step could name (memory running out outside a named step).
inline constexpr FailureLocation kUnnamedStep = 0;

// Start-up, conversion loop.
inline constexpr FailureLocation kCreateBlocks = 20;
inline constexpr FailureLocation kListNodelists = 500;  // our own
// Reading the first line of a series file for its date (our own): opening it,
// then reading the line and closing it.
inline constexpr FailureLocation kOpenNodelistHeader = 510;
inline constexpr FailureLocation kReadNodelistHeader = 520;
// Reading the member names of a series archive (our own); a member of a
// series list's name in a directory of the archive fails here too.
inline constexpr FailureLocation kReadArchiveMembers = 505;
// Reading a nodediff's first line and first commands to see what it applies
// to and what it makes (our own): opening it, then reading and closing it.
inline constexpr FailureLocation kOpenNodediffHeader = 530;
inline constexpr FailureLocation kReadNodediffHeader = 540;
// Making a list from a nodediff, after the cleaning (our own): opening the
// old list and the diff and creating the made list, then applying the diff
// (a diff that does not fit its list fails here), then closing the three
// files; the made list of two diffs before is deleted first, and every list
// made once both lists are converted.
inline constexpr FailureLocation kOpenNodediffFiles = 1010;
inline constexpr FailureLocation kApplyNodediff = 1020;
inline constexpr FailureLocation kCloseNodediffFiles = 1030;
inline constexpr FailureLocation kDeleteMadeList = 1035;
// Keeping the newest list made beside the series (our own): writing its copy
// to a work file there, then giving the copy the list's name.
inline constexpr FailureLocation kWriteKeptList = 1036;
inline constexpr FailureLocation kNameKeptList = 1037;
// The CRC check of a chosen nodelist before anything is converted (our own):
// opening it, then reading it and closing it.
inline constexpr FailureLocation kOpenNodelistForCheck = 1040;
inline constexpr FailureLocation kReadNodelistForCheck = 1050;
// Our own: the check, before any work file, that the current directory may
// be written.
inline constexpr FailureLocation kCheckWorkingDirectory = 570;
inline constexpr FailureLocation kTestWorkFiles = 580;
inline constexpr FailureLocation kDeleteWorkFiles = 600;
inline constexpr FailureLocation kOpenNodelist = 1070;
inline constexpr FailureLocation kCreateFirstWorkFile = 1080;
inline constexpr FailureLocation kCreateSecondWorkFile = 1090;
// The files of the listing lines' details, for the JSON Lines report (our own).
inline constexpr FailureLocation kCreateFirstDetails = 1085;
inline constexpr FailureLocation kCreateSecondDetails = 1095;
inline constexpr FailureLocation kNodelistEndTest = 1100;
inline constexpr FailureLocation kReadNodelistLine = 1110;
// A nodelist line beyond the input bound (our own): the run ends naming the
// nodelist and the line.
inline constexpr FailureLocation kNodelistLineTooLong = 1115;
inline constexpr FailureLocation kCloseConversionFiles = 1252;
// The files of the previous nodelist's conversion on its own thread deleted
// when the main thread is to convert it after all (our own).
inline constexpr FailureLocation kDropSecondConversion = 1255;

// Classification: removing the keyword with its comma.
inline constexpr FailureLocation kRemoveHub = 1610;
inline constexpr FailureLocation kRemoveHost = 1660;
inline constexpr FailureLocation kRemovePvt = 1700;
inline constexpr FailureLocation kRemoveDown = 1800;
inline constexpr FailureLocation kRemoveRegion = 1910;
inline constexpr FailureLocation kRemoveZone = 2010;
inline constexpr FailureLocation kRemoveHold = 2050;
inline constexpr FailureLocation kRemovePoint = 2150;
// Shortening a marked name before its marker is added.
inline constexpr FailureLocation kCutPvtName = 1740;
inline constexpr FailureLocation kCutDownName = 1840;
inline constexpr FailureLocation kCutHoldName = 2100;
// Cutting the other columns to their widths (our own).
inline constexpr FailureLocation kCutLocation = 1510;
inline constexpr FailureLocation kCutOperator = 1520;
inline constexpr FailureLocation kCutTelephone = 1530;
inline constexpr FailureLocation kCutInternet = 1540;
inline constexpr FailureLocation kCutEntryName = 1620;
// Fields and listing lines.
inline constexpr FailureLocation kTakeField = 10040;
inline constexpr FailureLocation kWriteListingLine = 1550;
inline constexpr FailureLocation kWriteListingDetails = 1555;  // our own
// A listing line beyond its bound, refused before it is written (our own):
// the run ends naming the nodelist and the line.
inline constexpr FailureLocation kListingLineTooLong = 1545;

// Error log entries of the command-line refusals.
inline constexpr FailureLocation kIllegalCommandLineLogHeader = 20001;
inline constexpr FailureLocation kIllegalCommandLineLogSecond = 20002;
inline constexpr FailureLocation kIllegalCommandLineLogThird = 20003;
inline constexpr FailureLocation kMissingCommandLineLogHeader = 20051;
inline constexpr FailureLocation kMissingCommandLineLogSecond = 20052;
// Every other error log entry (our own).
inline constexpr FailureLocation kAppendErrorLog = 20100;

// Configuration file.
inline constexpr FailureLocation kListConfigFile = 5990;  // our own
inline constexpr FailureLocation kOpenConfig = 6000;
inline constexpr FailureLocation kConfigEndTest = 6010;
inline constexpr FailureLocation kReadConfigLine = 6020;
inline constexpr FailureLocation kSkipKeyword = 10300;

// External sort.
inline constexpr FailureLocation kOpenFirstForSort = 7021;
inline constexpr FailureLocation kOpenSecondForSort = 7022;
inline constexpr FailureLocation kCreateFirstSortScratch = 7030;
inline constexpr FailureLocation kCreateSecondSortScratch = 7031;
inline constexpr FailureLocation kReadSortLine = 7120;
inline constexpr FailureLocation kWriteSortedLine = 7360;
inline constexpr FailureLocation kCloseSortFiles = 7390;
inline constexpr FailureLocation kDeleteFirstAfterSort = 7400;
inline constexpr FailureLocation kRenameFirstAfterSort = 7410;
inline constexpr FailureLocation kDeleteSecondAfterSort = 7420;
inline constexpr FailureLocation kRenameSecondAfterSort = 7430;
// The final merge of a sort whose passes left the file out of order (our own).
// SORT-MERGE-LOCATIONS: the sort's own steps go here.
inline constexpr FailureLocation kOpenSortedRuns = 7440;  // once per run merged at a time
inline constexpr FailureLocation kReadSortedRunLine = 7445;
inline constexpr FailureLocation kCreateMergeScratch = 7450;
inline constexpr FailureLocation kWriteMergedLine = 7455;
inline constexpr FailureLocation kCloseMergeFiles = 7460;
inline constexpr FailureLocation kDeleteAfterMerge = 7465;
inline constexpr FailureLocation kRenameAfterMerge = 7470;

// Comparison.
inline constexpr FailureLocation kOpenComparisonFiles = 8013;  // TEMP01.WRK, TEMP02.WRK
// Recording the lines of TEMP02.WRK in TEMP03.WRK and those of TEMP01.WRK in
// TEMP06.WRK before the first pass, and reading the records back (our own).
inline constexpr FailureLocation kCreateSecondRecords = 8014;
inline constexpr FailureLocation kReadSecondForRecords = 8015;
inline constexpr FailureLocation kWriteSecondRecord = 8016;
inline constexpr FailureLocation kCloseSecondRecords = 8017;
inline constexpr FailureLocation kOpenSecondRecords = 8018;
inline constexpr FailureLocation kReadSecondRecord = 8019;
inline constexpr FailureLocation kCreateFirstRecords = 8024;
inline constexpr FailureLocation kReadFirstForRecords = 8025;
inline constexpr FailureLocation kWriteFirstRecord = 8026;
inline constexpr FailureLocation kCloseFirstRecords = 8027;
inline constexpr FailureLocation kOpenFirstRecords = 8028;
inline constexpr FailureLocation kReadFirstRecord = 8029;
// Finding at the start of a pass the lines of the second listing that each
// sequence may match, and reading them back (our own).
inline constexpr FailureLocation kFindCandidates = 8035;
inline constexpr FailureLocation kReadCandidates = 8036;
// The texts of a block read back by their records: every line of a block of
// the first listing, the lines of a block of the second that may match.
inline constexpr FailureLocation kReadFirstIntoBlock = 8050;
inline constexpr FailureLocation kReadSecondIntoBlock = 8080;
// What is left of each listing, written once the passes are over: TEMP02.WRK
// through TEMP05.WRK, then TEMP01.WRK through TEMP04.WRK.
inline constexpr FailureLocation kOpenSecondScratch = 8250;
inline constexpr FailureLocation kReadSecondLeft = 8260;  // our own
inline constexpr FailureLocation kWriteSecondBlockLine = 8280;
inline constexpr FailureLocation kCloseSecondScratch = 8300;
inline constexpr FailureLocation kOpenFirstScratch = 8320;
inline constexpr FailureLocation kReadFirstLeft = 8330;  // our own
inline constexpr FailureLocation kWriteFirstBlockLine = 8350;
inline constexpr FailureLocation kCloseFirstScratch = 8370;
inline constexpr FailureLocation kReplaceSecondListing = 8375;  // close, delete, rename
inline constexpr FailureLocation kClosePassFiles = 8380;        // TEMP01.WRK and its records
inline constexpr FailureLocation kDeleteFirstListing = 8381;
inline constexpr FailureLocation kRenameFirstScratch = 8382;
inline constexpr FailureLocation kDeleteRecords = 8383;  // TEMP03.WRK, TEMP06.WRK (our own)
// The details of the lines kept, read beside them, then deleted (our own).
inline constexpr FailureLocation kOpenDetails = 8385;
inline constexpr FailureLocation kReadDetails = 8386;
inline constexpr FailureLocation kDeleteDetails = 8387;

// Pairing of the changed systems (our own).
inline constexpr FailureLocation kOpenFirstForPairing = 8700;
inline constexpr FailureLocation kCreateChangedWorkFile = 8705;
inline constexpr FailureLocation kCreateFirstPairingScratch = 8710;
inline constexpr FailureLocation kReadFirstForPairing = 8715;
inline constexpr FailureLocation kOpenSecondForPairing = 8720;
inline constexpr FailureLocation kCreateSecondPairingScratch = 8725;
inline constexpr FailureLocation kReadSecondForPairing = 8730;
inline constexpr FailureLocation kWriteSecondAfterPairing = 8735;
inline constexpr FailureLocation kReplaceSecondAfterPairing = 8740;
inline constexpr FailureLocation kWriteChangedLine = 8745;
inline constexpr FailureLocation kWriteFirstAfterPairing = 8750;
inline constexpr FailureLocation kReplaceFirstAfterPairing = 8755;

// Report.
inline constexpr FailureLocation kOpenFirstForReport = 7490;
// Also the check, before the conversion, that the report can be written.
inline constexpr FailureLocation kOpenReport = 7500;
// Our own: the check, before the conversion, of the encoding the report holds.
inline constexpr FailureLocation kReadReportForEncoding = 7495;
inline constexpr FailureLocation kWriteReportFirstLine = 7502;
inline constexpr FailureLocation kWriteReportHeader = 7505;
inline constexpr FailureLocation kWriteReportRule = 7506;
inline constexpr FailureLocation kWriteReportBlankAfterHeader = 7507;
inline constexpr FailureLocation kWriteReportCompiledBy = 7508;
inline constexpr FailureLocation kWriteReportSummary = 7509;  // our own
inline constexpr FailureLocation kWriteReportBlankAfterCompiledBy = 7510;
inline constexpr FailureLocation kWriteReportFirstTitle = 7520;
inline constexpr FailureLocation kReadFirstForReport = 7540;
inline constexpr FailureLocation kWriteFirstToReport = 7550;
inline constexpr FailureLocation kCloseFirstAfterReport = 7570;
inline constexpr FailureLocation kOpenSecondForReport = 7580;
inline constexpr FailureLocation kWriteReportSecondTitle = 7590;
inline constexpr FailureLocation kWriteReportBlankAfterSecondTitle = 7600;
inline constexpr FailureLocation kReadSecondForReport = 7620;
inline constexpr FailureLocation kWriteSecondToReport = 7630;
// The changed systems' section (our own).
inline constexpr FailureLocation kOpenChangedForReport = 7640;
inline constexpr FailureLocation kWriteReportChangedTitle = 7645;
inline constexpr FailureLocation kWriteReportBlankAfterChangedTitle = 7650;
inline constexpr FailureLocation kReadChangedForReport = 7660;
inline constexpr FailureLocation kWriteChangedToReport = 7670;
inline constexpr FailureLocation kCloseChangedAfterReport = 7680;
inline constexpr FailureLocation kDeleteSecondAfterReport = 7700;
inline constexpr FailureLocation kDeleteFirstAfterReport = 7710;
inline constexpr FailureLocation kDeleteChangedAfterReport = 7715;  // our own
inline constexpr FailureLocation kWriteReportClosingBlank = 7722;
inline constexpr FailureLocation kWriteReportEndOfFile = 7725;
inline constexpr FailureLocation kCloseReport = 7730;
inline constexpr FailureLocation kCloseSecondAfterReport = 7740;
// Our own: the report put on its disk before it is closed, so that a write a
// network file system lost is a failure; and the new report, written beside
// the old one, taking its name once whole.
inline constexpr FailureLocation kSyncReport = 7727;
inline constexpr FailureLocation kReplaceReport = 7735;
// Our own: the pair a report was written from, kept beside it (ONCE).
inline constexpr FailureLocation kCheckReportedPair = 7750;
inline constexpr FailureLocation kWriteReportedPair = 7755;
inline constexpr FailureLocation kKeepReportedPair = 7757;

}  // namespace rosta::loc
