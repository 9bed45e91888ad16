// The drive output. This build carries no drive layer: a drive context cannot be created, and the
// caller hears so as from a drive that cannot be opened.
#include "context.h"
#include "wprint.h"

int OpenDriveOutput(UdfContext* /*context*/, const WCHAR* path, uint64_t /*expectedSize*/,
                    GeneratorParams* /*output*/) {
  utf16::Print(stderr, WSTR("Cannot open CD/DVD drive %ws (%d)\n"), path, -ERROR_NOT_SUPPORTED);
  return KYUDF_E_NOT_FOUND;
}
