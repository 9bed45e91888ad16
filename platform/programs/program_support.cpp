#include "program_support.h"

#include <winhost/cmdline.h>
#include <winhost/paths.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "utf16.h"

namespace programs {

std::vector<std::u16string> Arguments() {
  std::vector<std::u16string> args = winhost::SplitCommandLine(GetCommandLineW());
  if (!args.empty()) args.erase(args.begin());
  return args;
}

std::string ConsoleBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) bytes.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return bytes;
}

namespace {

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void WriteOut(std::u16string_view text) { WriteAll(1, ConsoleBytes(text)); }
void WriteError(std::u16string_view text) { WriteAll(2, ConsoleBytes(text)); }

bool ReadWholeFile(std::u16string_view windowsPath, std::string& bytes, DWORD& error) {
  std::string host;
  error = winhost::MapToHostPath(windowsPath, host);
  if (error != ERROR_SUCCESS) return false;
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    error = winhost::MissingPathError(host);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  bytes = content.str();
  return true;
}

bool SameText(std::u16string_view a, std::u16string_view b) { return utf16::EqualIgnoreCase(a, b); }

}  // namespace programs
