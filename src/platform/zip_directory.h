// A ZIP archive's central directory, counted before libarchive reads it:
// libarchive holds every entry of that directory at once, so an archive of
// a hundred thousand entries would take tens of megabytes before the first
// entry is looked at. The count reads the directory as a stream, in bounded
// memory, from where the end record puts it.
#pragma once

#include <cstddef>

namespace rosta::platform {

// False when the file open on `fd` is a ZIP archive whose central directory
// (or its end record, ZIP64's too) lists more than `maxEntries` entries;
// true for every other file, whose reading decides what it is.
bool ZipEntriesWithin(int fd, std::size_t maxEntries);

}  // namespace rosta::platform
