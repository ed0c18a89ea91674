/*
 * Opens, hands over and ends the set of files one conversion writes. A set starts either from
 * names, such as FilesOfList gives, or from descriptors, and both ways lead to the same writers.
 * Serve links the records and details to a conversion before its lines are built; afterwards Close
 * finishes the writers, while Drop abandons them and deletes what has a name.
 */
#include "convert/listing_output.h"

#include <utility>

#include "model/listing_details.h"
#include "model/run_state.h"
#include "util/failure_locations.h"

namespace rosta::convert {

ListingFiles FilesOfList(int fileNumber) {
  // Any number other than 1, not just 2, gets the second list's files.
  if (fileNumber == 1) {
    return {model::kFirstWorkFile,     model::kFirstRecordFile,  model::kFirstDetailsFile,
            loc::kCreateFirstWorkFile, loc::kCreateFirstRecords, loc::kWriteFirstRecord,
            loc::kCloseFirstRecords,   loc::kCreateFirstDetails};
  }
  return {model::kSecondWorkFile,     model::kSecondRecordFile,  model::kSecondDetailsFile,
          loc::kCreateSecondWorkFile, loc::kCreateSecondRecords, loc::kWriteSecondRecord,
          loc::kCloseSecondRecords,   loc::kCreateSecondDetails};
}

// The names are moved into `files` first, as it is declared before the writers, which then read
// them from there.
ListingOutput::ListingOutput(platform::NameListing& listing, ListingFiles names,
                             const model::RunOptions& options, std::size_t blockSize)
    : files(std::move(names)),
      workFile(listing, files.workFile, platform::WriteMode::CreateNew, files.createWorkFile,
               platform::Links::Followed, blockSize),
      records(listing, files.records, files.createRecords, files.writeRecord, blockSize) {
  if (model::CarriesDetails(options)) {
    details.emplace(listing, files.details, platform::WriteMode::CreateNew, files.createDetails,
                    platform::Links::Followed, blockSize);
  }
}

namespace {

// The failure locations of a list's files, without their names.
ListingFiles Unnamed(ListingFiles files) {
  // An empty name is what later tells DeleteNamed that there is nothing to delete.
  files.workFile.clear();
  files.records.clear();
  files.details.clear();
  return files;
}

}  // namespace

ListingOutput::ListingOutput(const ListingDescriptors& descriptors, ListingFiles failingAs,
                             const model::RunOptions& options, std::size_t blockSize)
    : files(Unnamed(std::move(failingAs))),
      workFile(descriptors.workFile, files.createWorkFile, {}, blockSize),
      records(descriptors.records, files.createRecords, files.writeRecord, blockSize) {
  if (model::CarriesDetails(options)) {
    details.emplace(descriptors.details, files.createDetails, std::string{}, blockSize);
  }
}

void ListingOutput::Serve(Conversion& conversion) {
  // These pointers lead into this object, so it must stay in place while the conversion writes.
  conversion.records = &records;
  // Null makes BuildListingLine skip the details.
  conversion.details = details ? &*details : nullptr;
}

void ListingOutput::Close() {
  workFile.Close(loc::kCloseConversionFiles);
  records.Close(files.closeRecords);
  if (details) {
    details->Close(loc::kCloseConversionFiles);
  }
}

namespace {

void DeleteNamed(const std::string& name) {
  if (!name.empty()) {
    platform::DeleteFile(name, loc::kDropSecondConversion);
  }
}

}  // namespace

void ListingOutput::Drop() {
  workFile.Abandon();
  records.Abandon();
  DeleteNamed(files.workFile);
  DeleteNamed(files.records);
  // Without a details writer this set created no such file, so one of that name is left alone.
  if (details) {
    details->Abandon();
    DeleteNamed(files.details);
  }
}

}  // namespace rosta::convert
