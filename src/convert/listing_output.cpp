#include "convert/listing_output.h"

#include <utility>

#include "model/listing_details.h"
#include "model/run_state.h"
#include "util/failure_locations.h"

namespace rosta::convert {

ListingFiles FilesOfList(int fileNumber) {
  if (fileNumber == 1) {
    return {model::kFirstWorkFile,     model::kFirstRecordFile,   model::kFirstDetailsFile,
            loc::kCreateFirstWorkFile, loc::kCreateFirstRecords,  loc::kWriteFirstRecord,
            loc::kCloseFirstRecords,   loc::kCreateFirstDetails};
  }
  return {model::kSecondWorkFile,     model::kSecondRecordFile,  model::kSecondDetailsFile,
          loc::kCreateSecondWorkFile, loc::kCreateSecondRecords, loc::kWriteSecondRecord,
          loc::kCloseSecondRecords,   loc::kCreateSecondDetails};
}

ListingOutput::ListingOutput(ListingFiles names, const model::RunOptions& options,
                             std::size_t blockSize)
    : files(std::move(names)),
      workFile(files.workFile, platform::WriteMode::CreateNew, files.createWorkFile,
               platform::Links::Followed, blockSize),
      records(files.records, files.createRecords, files.writeRecord, blockSize) {
  if (model::CarriesDetails(options)) {
    details.emplace(files.details, platform::WriteMode::CreateNew, files.createDetails,
                    platform::Links::Followed, blockSize);
  }
}

void ListingOutput::Serve(Conversion& conversion) {
  conversion.records = &records;
  conversion.details = details ? &*details : nullptr;
}

void ListingOutput::Close() {
  workFile.Close(loc::kCloseConversionFiles);
  records.Close(files.closeRecords);
  if (details) {
    details->Close(loc::kCloseConversionFiles);
  }
}

void ListingOutput::Drop() {
  workFile.Abandon();
  records.Abandon();
  platform::DeleteFile(files.workFile, loc::kDropSecondConversion);
  platform::DeleteFile(files.records, loc::kDropSecondConversion);
  if (details) {
    details->Abandon();
    platform::DeleteFile(files.details, loc::kDropSecondConversion);
  }
}

}  // namespace rosta::convert
