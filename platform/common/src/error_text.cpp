#include "error_text.h"

#include "utf16.h"

namespace winsupport {

std::string ErrorText(DWORD code) {
  utf16::Unit* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<utf16::Unit*>(&buffer), 0, nullptr);
  std::string text = length ? utf16::ToUtf8(utf16::View(buffer, length)) : "Error " + std::to_string(code) + ".";
  if (buffer) LocalFree(buffer);
  // The system's texts end in a line break.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text + " (" + std::to_string(code) + ")";
}

}  // namespace winsupport
