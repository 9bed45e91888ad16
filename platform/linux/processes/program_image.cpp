// Program files: an ELF executable carries its 64-bit mark as an ELF note (name "winhost", type 1,
// text "x64"); a #! script as a line "# winhost: x64" among its first lines.
#include "program_image.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace winhost {

namespace {

constexpr size_t kHead = 4096;

bool NotesHoldMark(const unsigned char* notes, size_t size) {
  size_t at = 0;
  while (at + sizeof(Elf64_Nhdr) <= size) {
    Elf64_Nhdr header;
    std::memcpy(&header, notes + at, sizeof header);
    at += sizeof header;
    const size_t nameSize = (header.n_namesz + 3) & ~size_t(3);
    const size_t descSize = (header.n_descsz + 3) & ~size_t(3);
    if (nameSize > size - at || descSize > size - at - nameSize) return false;
    const std::string_view name(reinterpret_cast<const char*>(notes + at), header.n_namesz);
    const std::string_view desc(reinterpret_cast<const char*>(notes + at + nameSize), header.n_descsz);
    if (header.n_type == 1 && name == std::string_view("winhost\0", 8) && desc.substr(0, 3) == "x64") return true;
    at += nameSize + descSize;
  }
  return false;
}

bool ElfMarked(int fd, const unsigned char* head, size_t headSize) {
  if (headSize < sizeof(Elf64_Ehdr) || head[EI_CLASS] != ELFCLASS64) return false;
  Elf64_Ehdr eh;
  std::memcpy(&eh, head, sizeof eh);
  if (eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum > 64) return false;
  for (size_t i = 0; i < eh.e_phnum; ++i) {
    Elf64_Phdr ph;
    if (pread(fd, &ph, sizeof ph, static_cast<off_t>(eh.e_phoff + i * sizeof ph)) != sizeof ph) return false;
    if (ph.p_type != PT_NOTE || ph.p_filesz == 0 || ph.p_filesz > 65536) continue;
    std::vector<unsigned char> notes(ph.p_filesz);
    if (ph.p_offset + ph.p_filesz <= headSize) {
      std::memcpy(notes.data(), head + ph.p_offset, ph.p_filesz);
    } else if (pread(fd, notes.data(), notes.size(), static_cast<off_t>(ph.p_offset)) !=
               static_cast<ssize_t>(notes.size())) {
      continue;
    }
    if (NotesHoldMark(notes.data(), notes.size())) return true;
  }
  return false;
}

}  // namespace

DWORD InspectProgram(const std::string& hostPath, ProgramImage& image) {
  image = ProgramImage{};
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ERROR_ACCESS_DENIED;
  unsigned char head[kHead];
  const ssize_t n = pread(fd, head, sizeof head, 0);
  DWORD result = ERROR_BAD_EXE_FORMAT;
  if (n >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) {
    image.marked64Bit = ElfMarked(fd, head, static_cast<size_t>(n));
    result = ERROR_SUCCESS;
  } else if (n >= 2 && head[0] == '#' && head[1] == '!') {
    const std::string_view text(reinterpret_cast<const char*>(head), static_cast<size_t>(n));
    image.marked64Bit = text.find("\n# winhost: x64\n") != std::string_view::npos;
    result = ERROR_SUCCESS;
  }
  close(fd);
  return result;
}

}  // namespace winhost
