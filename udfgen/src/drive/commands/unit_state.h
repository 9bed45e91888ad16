#pragma once
// Whether a unit is ready, judged from a command's outcome: ready, no medium, busy with a long
// operation (with its progress out of 65536), or failed.
#include <cstdint>

#include "drive/transport/scsi_transport.h"

enum class UnitState : uint32_t { Ready = 0, NoMedium = 1, InProgress = 2, Failed = 3 };

// Classifies `result`; may send REQUEST SENSE into it to learn the progress. `progress` starts at 0.
void ScsiClassify(DriveDevice* device, ScsiResult* result, UnitState* state, uint32_t* progress);

// TEST UNIT READY, classified when it was delivered. Returns 0 or the delivery error.
int TestUnitReady(DriveDevice* device, UnitState* state, uint32_t* progress, ScsiResult* result);

// REQUEST SENSE into the result's sense bytes; true when it came back GOOD.
bool FetchSense(DriveDevice* device, ScsiResult* result);
