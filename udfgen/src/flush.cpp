// The flush: everything after the file data, metadata first, then the file set and the tail.
#include "generator.h"
#include "volume_layout.h"

int FlushGenerator(UdfGenerator* generator) {
  // A second flush, or a flush in the middle of a file, would write a broken volume.
  if (generator->flushed || generator->openFile != nullptr) return KYUDF_E_WRONG_FILE;
  if (!generator->volumeStarted) {
    if (const int result = WriteVolumeStart(generator)) return result;
    generator->volumeStarted = true;
  }
  if (generator->enforcedDataEnd != 0) {
    const auto zeroSectors = static_cast<uint32_t>((generator->enforcedDataEnd - generator->position) / kSectorSize);
    if (const int result = EmitZeroSectors(generator, zeroSectors)) return result;
  }
  if (const int result = WriteFileEntries(generator)) return result;
  PlaceDirectories(generator);
  for (UdfNode* node = generator->nodeList; node != nullptr; node = node->nextInList) {
    if (!node->isDirectory) continue;
    if (const int result = WriteDirectory(generator, node)) return result;
  }
  if (const int result = WriteFileSet(generator)) return result;
  if (const int result = WriteVolumeTail(generator)) return result;
  if (const int result = FlushOutput(generator)) return result;
  generator->flushed = true;
  return 0;
}
