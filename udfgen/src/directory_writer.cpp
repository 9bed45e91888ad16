// The tree's part of the flush: every file's File Entry, then every directory's File Entry followed
// by its data, newest node first, so the root comes last.
#include "generator.h"

int WriteFileEntries(UdfGenerator* generator) {
  for (UdfNode* node = generator->nodeList; node != nullptr; node = node->nextInList) {
    if (node->isDirectory) continue;
    node->entrySector = CurrentSector(generator);
    BuildFileEntry(generator, node, node->entrySector, BeginSector(generator));
    if (const int result = CommitSector(generator)) return result;
  }
  return 0;
}

void PlaceDirectories(UdfGenerator* generator) {
  uint32_t sector = CurrentSector(generator);
  for (UdfNode* node = generator->nodeList; node != nullptr; node = node->nextInList) {
    if (!node->isDirectory) continue;
    node->entrySector = sector;
    node->dataStart = sector + 1;
    sector += 1 + DataSectors(node);
  }
}

int WriteDirectory(UdfGenerator* generator, UdfNode* directory) {
  BuildFileEntry(generator, directory, directory->entrySector, BeginSector(generator));
  if (const int result = CommitSector(generator)) return result;
  uint8_t parentEntry[kParentEntrySize] = {};
  BuildIdentifierDescriptor(generator, parentEntry, directory->parent, 0, directory->dataStart);
  if (const int result = AppendBytes(generator, parentEntry, kParentEntrySize)) return result;
  for (UdfNode* child = directory->firstChild; child != nullptr; child = child->nextSibling) {
    BuildIdentifierDescriptor(generator, child->identifier, child, child->identifierFieldLength,
                              CurrentSector(generator));
    if (const int result =
            AppendBytes(generator, child->identifier, kIdentifierFixedSize + child->identifierFieldLength))
      return result;
  }
  return PadToSector(generator);
}
