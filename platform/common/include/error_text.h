#pragma once
// A Windows error as messages name it: the system's text and the number,
// "The system cannot find the file specified. (2)".
#include <windows.h>

#include <string>

namespace winsupport {

// UTF-8; "Error N. (N)" for a code the system has no text for.
std::string ErrorText(DWORD code);

}  // namespace winsupport
