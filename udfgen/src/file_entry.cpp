// The two descriptors of the tree: a node's File Entry and a File Identifier Descriptor naming it.
#include "generator.h"

void BuildFileEntry(UdfGenerator* generator, const UdfNode* node, uint32_t entrySector, uint8_t* d) {
  Put16(d + 20, 4);      // ICB strategy type 4
  Put16(d + 24, 1);      // maximum number of entries
  d[27] = node->isDirectory ? 4 : 5;
  Put16(d + 34, 0x0020);  // short allocation descriptors, archive
  Put32(d + 36, 0xFFFFFFFF);  // uid
  Put32(d + 40, 0xFFFFFFFF);  // gid
  Put32(d + 44, node->isDirectory ? 0x14A5 : 0x1084);  // read (and execute for folders) for everyone
  Put16(d + 48, node->isDirectory ? 1 + node->subdirectoryCount : 1);
  Put64(d + 56, node->informationLength);
  Put64(d + 64, DataSectors(node));
  BuildTimestamp(node->accessTime, generator->zoneOffset, d + 72);
  BuildTimestamp(node->modificationTime, generator->zoneOffset, d + 84);
  BuildTimestamp(node->modificationTime, generator->zoneOffset, d + 96);
  Put32(d + 108, 1);  // checkpoint
  WriteRegid(d + 128, kImplementationId);
  Put64(d + 160, node == &generator->root ? 0 : entrySector);  // unique ID
  // The content in extents of at most kMaxExtentBytes, one consecutive run from the data start.
  uint32_t extents = 0;
  uint32_t block = node->dataStart - kPartitionStart;
  for (uint64_t left = node->informationLength; left > 0; ++extents) {
    const auto length = static_cast<uint32_t>(left < kMaxExtentBytes ? left : kMaxExtentBytes);
    WriteExtent(d + kFileEntryFixedSize + 8 * extents, length, block);
    block += kMaxExtentBytes / kSectorSize;
    left -= length;
  }
  Put32(d + 172, 8 * extents);
  BuildTag(d, kTagFileEntry, kFileEntryFixedSize + 8 * extents, entrySector - kPartitionStart, generator->crcTable);
}

void BuildIdentifierDescriptor(UdfGenerator* generator, uint8_t* image, const UdfNode* named,
                               uint32_t identifierFieldLength, uint32_t sector) {
  const bool parentEntry = identifierFieldLength == 0;
  Put16(image + 16, 1);  // file version number
  image[18] = static_cast<uint8_t>((named->isDirectory ? 2 : 0) | (parentEntry ? 8 : 0));
  WriteExtent(image + 20, kSectorSize, named->entrySector - kPartitionStart);
  const uint32_t length = parentEntry ? kParentEntrySize : kIdentifierFixedSize + identifierFieldLength;
  BuildTag(image, kTagFileIdentifier, length, sector - kPartitionStart, generator->crcTable);
}
