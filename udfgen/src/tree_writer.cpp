// The tree's part of the flush: every file's File Entry, then every directory's File Entry followed
// by its data, newest node first, so the root comes last.
#include <cstring>

#include "output_stream.h"
#include "tree.h"

void BuildFileEntry(FileEntry& entry, const UdfNode* node, bool isRoot, const Encoding& encoding) {
  entry.icbTag.strategyType = 4;
  entry.icbTag.maxEntries = 1;
  entry.icbTag.fileType = node->isDirectory ? kFileTypeDirectory : kFileTypeFile;
  entry.icbTag.flags = 0x0020;  // short allocation descriptors, archive
  entry.uid = 0xFFFFFFFF;
  entry.gid = 0xFFFFFFFF;
  entry.permissions = node->isDirectory ? 0x14A5 : 0x1084;  // read (and execute for folders) for everyone
  entry.fileLinkCount = static_cast<uint16_t>(node->isDirectory ? 1 + node->subdirectoryCount : 1);
  entry.informationLength = node->informationLength;
  entry.logicalBlocksRecorded = DataSectors(node);
  BuildTimestamp(node->accessTime, encoding.zoneOffset, entry.accessTime);
  BuildTimestamp(node->modificationTime, encoding.zoneOffset, entry.modificationTime);
  BuildTimestamp(node->modificationTime, encoding.zoneOffset, entry.attributeTime);
  entry.checkpoint = 1;
  WriteRegid(entry.implementationIdentifier, kImplementationId);
  entry.uniqueId = isRoot ? 0 : node->entrySector;
  // The content in extents of at most kMaxExtentBytes, one consecutive run from the data start.
  uint32_t extents = 0;
  uint32_t block = node->dataStart - kPartitionStart;
  for (uint64_t left = node->informationLength; left > 0; ++extents) {
    const auto length = static_cast<uint32_t>(left < kMaxExtentBytes ? left : kMaxExtentBytes);
    WriteExtent(entry.allocationDescriptors[extents], length, block);
    block += kMaxExtentBytes / kSectorSize;
    left -= length;
  }
  entry.lengthOfAllocationDescriptors = static_cast<uint32_t>(sizeof(ShortAd) * extents);
  FinishDescriptor(entry, kTagFileEntry, kFileEntryFixedSize + sizeof(ShortAd) * extents,
                   node->entrySector - kPartitionStart, encoding);
}

void BuildIdentifierDescriptor(FileIdentifierDescriptor& descriptor, EntryKind kind, const UdfNode* named,
                               uint32_t length, uint32_t sector, const Encoding& encoding) {
  descriptor.fileVersionNumber = 1;
  descriptor.characteristics = static_cast<uint8_t>((named->isDirectory ? kCharacteristicDirectory : 0) |
                                                    (kind == EntryKind::Parent ? kCharacteristicParent : 0));
  WriteExtent(descriptor.icb, kSectorSize, named->entrySector - kPartitionStart);
  FinishDescriptor(descriptor, kTagFileIdentifier, length, sector - kPartitionStart, encoding);
}

int UdfTree::WriteFileEntries(OutputStream& output, const Encoding& encoding) {
  for (UdfNode* node = nodeList_; node != nullptr; node = node->nextInList) {
    if (node->isDirectory) continue;
    node->entrySector = output.CurrentSector();
    BuildFileEntry(output.BeginDescriptor<FileEntry>(), node, false, encoding);
    if (const int result = output.CommitSector()) return result;
  }
  return 0;
}

void UdfTree::PlaceDirectories(uint32_t firstSector) {
  uint32_t sector = firstSector;
  for (UdfNode* node = nodeList_; node != nullptr; node = node->nextInList) {
    if (!node->isDirectory) continue;
    node->entrySector = sector;
    node->dataStart = sector + 1;
    sector += 1 + DataSectors(node);
  }
}

int UdfTree::WriteDirectories(OutputStream& output, const Encoding& encoding) {
  for (UdfNode* node = nodeList_; node != nullptr; node = node->nextInList) {
    if (!node->isDirectory) continue;
    if (const int result = WriteDirectory(output, encoding, node)) return result;
  }
  return 0;
}

int UdfTree::WriteDirectory(OutputStream& output, const Encoding& encoding, UdfNode* directory) {
  BuildFileEntry(output.BeginDescriptor<FileEntry>(), directory, directory == &root_, encoding);
  if (const int result = output.CommitSector()) return result;
  // Its parent entry names the parent (the root's names the root), built in a zeroed area of its own.
  alignas(8) uint8_t parentEntry[kParentEntrySize] = {};
  BuildIdentifierDescriptor(*reinterpret_cast<FileIdentifierDescriptor*>(parentEntry), EntryKind::Parent,
                            directory->parent, kParentEntrySize, directory->dataStart, encoding);
  if (const int result = output.Append(parentEntry, kParentEntrySize)) return result;
  // Entries are packed back to back; each carries the block of the sector in which it starts.
  for (UdfNode* child = directory->firstChild; child != nullptr; child = child->nextSibling) {
    BuildIdentifierDescriptor(child->identifier(), EntryKind::Child, child, child->identifierSize(),
                              output.CurrentSector(), encoding);
    if (const int result =
            output.Append(reinterpret_cast<const uint8_t*>(&child->identifier()), child->identifierSize()))
      return result;
  }
  return output.PadToSector();
}
