#pragma once
// The volume-level structures around the partition's data: the start (system area, recognition
// sequence, the anchor of an enforced size), the file set, and the tail with its anchors, volume
// descriptor sequences and integrity sequence.
#include "generator.h"

int WriteVolumeStart(UdfGenerator* generator);
int WriteFileSet(UdfGenerator* generator);
int WriteVolumeTail(UdfGenerator* generator);
int WriteDescriptorSequence(UdfGenerator* generator, uint32_t firstSector);
