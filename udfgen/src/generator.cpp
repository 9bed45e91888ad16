// The generator: its creation, the tree while it may change, file content, the flush, and what the
// volume costs besides file data.
#include "generator.h"

#include <cstring>
#include <new>

#include "volume_layout.h"

namespace {

FILETIME OrNow(FILETIME time) {
  if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0) GetSystemTimeAsFileTime(&time);
  return time;
}

// Once the size is enforced or the flush has run, the metadata's size is fixed.
bool TreeMayChange(const UdfGenerator* g) {
  return g->enforcedDataEnd == 0 && g->state != GeneratorState::Flushed;
}

// The volume start is written once, before the first file data or at the flush.
int StartVolume(UdfGenerator* g) {
  if (g->state != GeneratorState::Empty) return 0;
  g->state = GeneratorState::Started;
  return WriteVolumeStart(g);
}

}  // namespace

UdfGenerator::UdfGenerator(const GeneratorParams& p, WCHAR* l, FILETIME time)
    : params(p), label(l), creationTime(time), tree(time) {
  params.label = label;
  BuildCrcTable(encoding.crcTable);
}

UdfGenerator* CreateGenerator(const GeneratorParams& params) {
  int32_t zoneOffset = 0;
  if (!ReadZoneOffset(&zoneOffset)) return nullptr;
  auto* label = new (std::nothrow) WCHAR[params.labelLength + 1];
  if (label == nullptr) return nullptr;
  std::memcpy(label, params.label, params.labelLength * sizeof(WCHAR));
  label[params.labelLength] = 0;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  auto* generator = new (std::nothrow) UdfGenerator(params, label, now);
  if (generator == nullptr) {
    delete[] label;
    return nullptr;
  }
  generator->encoding.zoneOffset = zoneOffset;
  if (!generator->output.Open(params.sink, params.sourceAlignment)) {
    delete generator;
    return nullptr;
  }
  return generator;
}

void ReleaseGenerator(UdfGenerator* generator) {
  delete generator;
}

UdfNode* GeneratorMkDir(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count, FILETIME time,
                        int* error) {
  if (!TreeMayChange(generator)) {
    *error = KYUDF_E_WRONG_FILE;
    return nullptr;
  }
  time = OrNow(time);
  return generator->tree.Add(parent, true, name, count, time, time, error);
}

UdfNode* GeneratorCreateFile(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count,
                             FILETIME accessTime, FILETIME modificationTime, int* error) {
  if (!TreeMayChange(generator)) {
    *error = KYUDF_E_WRONG_FILE;
    return nullptr;
  }
  return generator->tree.Add(parent, false, name, count, OrNow(accessTime), OrNow(modificationTime), error);
}

int WriteFileData(UdfGenerator* generator, UdfNode* file, const uint8_t* data, uint32_t count) {
  if (file == nullptr || file->isDirectory) return KYUDF_E_WRONG_FILE;
  switch (generator->state) {
    case GeneratorState::Flushed:
      return KYUDF_E_WRONG_FILE;
    case GeneratorState::FileOpen:
      if (generator->openFile != file) return KYUDF_E_WRONG_FILE;
      break;
    case GeneratorState::Empty:
    case GeneratorState::Started:
      // Each file's content is written once: a second run would leave its first one orphaned.
      if (file->content != Content::None) return KYUDF_E_WRONG_FILE;
      if (const int result = StartVolume(generator)) return result;
      generator->state = GeneratorState::FileOpen;
      generator->openFile = file;
      generator->tree.OpenContent(file);
      break;
  }
  // Both limits are checked before anything is taken, and after the volume start, whose sectors lie
  // before the data area.
  OutputStream& output = generator->output;
  if (generator->enforcedDataEnd != 0 && output.position() + count > generator->enforcedDataEnd)
    return KYUDF_E_VOLUME_FULL;
  if (file->informationLength + count > kMaxFileBytes) return KYUDF_E_FILE_TOO_LARGE;
  const uint64_t before = output.position();
  const uint32_t sector = output.CurrentSector();
  const int result = output.Append(data, count);
  // What the output took counts, also when it failed to pass it on.
  generator->tree.AddContent(file, sector, output.position() - before);
  return result;
}

int CloseFileData(UdfGenerator* generator, UdfNode* file) {
  if (generator->state != GeneratorState::FileOpen || generator->openFile != file) return KYUDF_E_WRONG_FILE;
  generator->state = GeneratorState::Started;
  generator->openFile = nullptr;
  generator->tree.CloseContent(file);
  return generator->output.PadToSector();
}

int FlushGenerator(UdfGenerator* generator) {
  // A flush in the middle of a file would write a broken volume; a second one, a volume twice.
  if (generator->state == GeneratorState::FileOpen || generator->state == GeneratorState::Flushed)
    return KYUDF_E_WRONG_FILE;
  if (const int result = StartVolume(generator)) return result;
  generator->state = GeneratorState::Flushed;
  // An output that has failed takes nothing more; its failure is the flush's.
  if (const int result = generator->output.failure()) return result;
  OutputStream& output = generator->output;
  if (generator->enforcedDataEnd != 0) {
    const auto zeroSectors = static_cast<uint32_t>((generator->enforcedDataEnd - output.position()) / kSectorSize);
    if (const int result = output.EmitZeroSectors(zeroSectors)) return result;
  }
  if (const int result = generator->tree.WriteFileEntries(output, generator->encoding)) return result;
  generator->tree.PlaceDirectories(output.CurrentSector());
  if (const int result = generator->tree.WriteDirectories(output, generator->encoding)) return result;
  if (const int result = WriteFileSet(generator)) return result;
  if (const int result = WriteVolumeTail(generator)) return result;
  if (const int result = output.Finish()) return result;
  return generator->enforcedDataEnd == 0 ? PlaceFirstAnchor(generator) : 0;
}

uint64_t GeneratorOverhead(const UdfGenerator* generator) {
  if (generator->enforcedDataEnd != 0)
    return (uint64_t{generator->fileSetSector} + kFixedSectors) * kSectorSize - generator->enforcedDataEnd;
  return (uint64_t{kFixedSectors} + generator->tree.MetadataSectors()) * kSectorSize;
}

uint64_t GeneratorFlushSize(const UdfGenerator* generator) {
  if (generator->enforcedDataEnd != 0) {
    const uint64_t zeroSectors = (generator->enforcedDataEnd - generator->output.position()) / kSectorSize;
    return (zeroSectors + kEndSectors + generator->fileSetSector) * kSectorSize - generator->enforcedDataEnd;
  }
  return (uint64_t{kEndSectors} + generator->tree.MetadataSectors()) * kSectorSize;
}

uint64_t EnforceVolumeSize(UdfGenerator* generator, uint64_t volumeSize) {
  // Once, before anything is written: the volume start already depends on it.
  if (generator->state != GeneratorState::Empty || generator->enforcedDataEnd != 0)
    return static_cast<uint64_t>(int64_t{KYUDF_E_WRONG_FILE});
  const uint64_t totalSectors = volumeSize / kSectorSize;
  const uint64_t metadata = generator->tree.MetadataSectors();
  // Refused, changing nothing: a size whose sector numbers do not fit the format, or a data area of
  // negative length.
  if (totalSectors > KYUDF_MAX_VOLUME_SECTORS || totalSectors < kFixedSectors + metadata) return 0;
  generator->tailAnchorSector = static_cast<uint32_t>(totalSectors - kTailSectors);
  generator->fileSetSector = static_cast<uint32_t>(totalSectors - kEndSectors);
  generator->enforcedDataEnd = (totalSectors - kEndSectors - metadata) * kSectorSize;
  return generator->enforcedDataEnd;
}
