// Where the stand-in snapshot library takes its plan from and records its calls. Both live in a fixed
// folder of the machine, so that a server started by COM (with an environment of COM's choosing) finds
// them; every test runs in a Wine prefix of its own.
//
// plan.txt, one directive a line (anything absent keeps its default):
//   snap RESULT HANDLE                  KySnapDoTheSnapIndirect's result and the handle it gives
//   name QUERY FETCH LENGTH TEXT        KySnapGetSnapshotName: results of the size query and of the
//                                       fetch, the length reported, the name ("\0" in TEXT is a NUL)
//   info RESULT {GUID} TIMESTAMP        KySnapGetSnapshotNameAndInfo's result, id and time stamp
//   unsnap RESULT TERMINATED            KySnapUnsnap's result and byte 0 of its result area
//   report caller|thread PHASE STATUS FAILURE WRITER
//                                       a writer status report that KySnapDoTheSnapIndirect sends
//                                       through the callback, on the calling thread or from a thread
//                                       of its own (which it waits for)
// calls.log: one line a call, "PID FUNCTION key=value ...", as written by kysnap_standin.cpp.
#pragma once

#define STANDIN_FOLDER L"C:\\KySnapStandIn"
#define STANDIN_PLAN STANDIN_FOLDER L"\\plan.txt"
#define STANDIN_CALLS STANDIN_FOLDER L"\\calls.log"
