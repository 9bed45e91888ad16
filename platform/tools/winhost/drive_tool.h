#pragma once
// What the parts of `winhost drive` share: the drive letter argument, a drive of the machine opened
// for a look or a change, and the words the tool shows for a medium's state.
#include <memory>
#include <string>

#include "cli.h"
#include "devices/drive_store.h"

namespace winhost::tool {

// "E" or "E:" (either case) as an upper-case letter; UsageError otherwise.
char ParseDriveLetter(const std::string& text);

// A drive of the machine, its lock held while the object lives.
struct OpenedDrive {
  char letter = 0;
  std::string folder;
  mmc::DriveConfig config;
  mmc::FaultScript faults;
  std::unique_ptr<devices::DriveSession> session;
};
// Opens drive `letter` of the entered machine; false with `error` set when it has none or its files
// cannot be read.
bool OpenDrive(char letter, OpenedDrive* drive, std::string* error);

// "blank", "appendable", "complete", "formatted", "unformatted" or "no medium".
std::string MediumStateWord(const mmc::Medium& medium);
// Whether the drive lets its medium go: why not, or empty.
std::string RemovalPreventedBy(const OpenedDrive& drive);

// The sub-verbs (drive_add.cpp, drive_show.cpp, drive_export.cpp), given what follows their name;
// each takes its own options (cli.h, Arguments).
int DriveAdd(const Args& given);
int DriveShow(const Args& given);
int DriveExport(const Args& given);

}  // namespace winhost::tool
