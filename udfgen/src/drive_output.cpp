// The drive output. This build carries no drive layer: a drive context cannot be created, and the
// caller hears so as from a drive that cannot be opened. The drive layer replaces this file: its
// open fills the sink with DriveSinkWrite, the drive's chunk and SinkCanSkip, and returns the media
// preparation's code as the creation result.
#include "context.h"
#include "wprint.h"

namespace {

int OpenDriveOutput(UdfContext* /*context*/, const WCHAR* path, uint64_t /*expectedSize*/, Sink* /*sink*/,
                    int* /*creationResult*/) {
  utf16::Print(stderr, WSTR("Cannot open CD/DVD drive %ws (%d)\n"), path, -ERROR_NOT_SUPPORTED);
  return KYUDF_E_NOT_FOUND;
}

int CloseDriveOutput(UdfContext* /*context*/, bool /*abandon*/) {
  return 0;
}

}  // namespace

const OutputKind kDriveOutput = {OpenDriveOutput, CloseDriveOutput};
