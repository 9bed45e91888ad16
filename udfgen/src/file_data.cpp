// File content: placed as it arrives, each file in one run of sectors from its data start.
#include <algorithm>
#include <cstring>

#include "generator.h"
#include "volume_layout.h"

int WriteFileData(UdfGenerator* generator, UdfNode* file, const uint8_t* data, uint32_t count) {
  if (file == nullptr || file->isDirectory || generator->flushed) return KYUDF_E_WRONG_FILE;
  if (generator->openFile == nullptr)
    generator->openFile = file;
  else if (generator->openFile != file)
    return KYUDF_E_WRONG_FILE;
  if (!generator->volumeStarted) {
    if (const int result = WriteVolumeStart(generator)) return result;
    generator->volumeStarted = true;
  }
  // Both limits are checked before anything is taken, and after the volume start, whose sectors
  // lie before the data area.
  if (generator->enforcedDataEnd != 0 && generator->position + count > generator->enforcedDataEnd)
    return KYUDF_E_VOLUME_FULL;
  if (file->informationLength + count > kMaxFileBytes) return KYUDF_E_FILE_TOO_LARGE;
  if (count == 0) return 0;
  if (file->dataStart == 0) file->dataStart = CurrentSector(generator);

  const uint32_t chunk = generator->params.chunkSize;
  if (generator->fill > 0) {
    const uint32_t piece = std::min(count, chunk - generator->fill);
    std::memcpy(generator->buffer + generator->fill, data, piece);
    generator->position += piece;
    generator->fill += piece;
    file->informationLength += piece;
    if (generator->fill < chunk) return 0;
    if (const int result = FlushOutput(generator)) return result;
    data += piece;
    count -= piece;
  }
  while (count > 0) {
    if (count < chunk || reinterpret_cast<uintptr_t>(data) % generator->params.sourceAlignment != 0) {
      if (const int result = AppendBytes(generator, data, count)) return result;
      file->informationLength += count;
      return 0;
    }
    // A whole aligned chunk goes from the caller's memory to the output without a copy.
    if (const int result = generator->params.sink(generator->params.sinkUser, data, chunk)) return result;
    generator->position += chunk;
    file->informationLength += chunk;
    data += chunk;
    count -= chunk;
  }
  return 0;
}

int CloseFileData(UdfGenerator* generator, UdfNode* file) {
  if (file == nullptr || generator->openFile != file) return KYUDF_E_WRONG_FILE;
  generator->openFile = nullptr;
  return PadToSector(generator);
}
