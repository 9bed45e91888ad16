#pragma once
// The RunOnce step of a restart.
namespace winhost::tool {

// Runs each command under HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce (both registry
// views on x64) once, waiting for each, as Windows does at logon: a value is deleted before its
// command runs, or after it when its name starts with '!'. False when a command could not be started.
bool RunRunOnceCommands();

}  // namespace winhost::tool
