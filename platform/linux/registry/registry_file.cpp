#include "registry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <winhost/machine_files.h>

namespace winhost::registry {
namespace {

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The size of a file, 0 when it is missing.
off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

std::string CheckDatabaseFile(const std::string& path) {
  // Opened below its folder as every file of a machine is: SQLite then opens the same name, refusing a
  // link itself (SQLITE_OPEN_NOFOLLOW), and so do its journals, checked here too.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const char* journal : {"-wal", "-shm"}) {
    const int fd = OpenBelow(folder, name + journal, O_PATH, MachineFileKind::File);
    if (fd >= 0) close(fd);
    else if (errno != ENOENT)
      return MachineFileProblem("registry.db" + std::string(journal), errno, MachineFileKind::File);
  }
  const int fd = OpenBelow(folder, name, O_RDONLY, MachineFileKind::File);
  if (fd < 0) {
    return errno == ENOENT ? "registry.db is missing" : MachineFileProblem("registry.db", errno, MachineFileKind::File);
  }
  struct stat st;
  unsigned char header[100];
  const bool statted = fstat(fd, &st) == 0;
  const ssize_t got = statted && st.st_size > 0 ? pread(fd, header, sizeof header, 0) : 0;
  close(fd);
  if (!statted) return "cannot read registry.db";
  if (st.st_size == 0) return "registry.db is empty (0 bytes)";
  if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) {
    return "registry.db is not an SQLite database";
  }
  if (BigEndian32(header + 68) != kApplicationId) return "registry.db is an SQLite database, but not a registry";
  if (const uint32_t version = BigEndian32(header + 60); version != kSchemaVersion) {
    return "registry.db has schema version " + std::to_string(version) + ", this winhost knows version " +
           std::to_string(kSchemaVersion);
  }
  // The page count in the header holds when its change counter matches the one it was written with.
  // A database killed in the middle of writing its journal back may be shorter for a while: the
  // journal still holds those pages, so the count is compared only when there is no journal.
  const uint32_t sizeField = uint32_t{header[16]} << 8 | header[17];
  const uint32_t pageSize = sizeField == 1 ? 65536 : sizeField;
  const uint32_t pages = BigEndian32(header + 28);
  const bool countValid = pages != 0 && BigEndian32(header + 24) == BigEndian32(header + 92);
  const off_t expected = static_cast<off_t>(pages) * pageSize;
  if (countValid && SizeOf(path + "-wal") == 0 && st.st_size < expected) {
    return "registry.db is truncated (" + std::to_string(st.st_size) + " of " + std::to_string(expected) + " bytes)";
  }
  return {};
}

JournalFiles::JournalFiles(const std::string& database)
    : database_(database), walExisted_(Exists(database + "-wal")), shmExisted_(Exists(database + "-shm")) {}

void JournalFiles::RemoveNewOnes() const {
  if (!walExisted_ && SizeOf(database_ + "-wal") == 0) unlink((database_ + "-wal").c_str());
  if (!shmExisted_) unlink((database_ + "-shm").c_str());
}

}  // namespace winhost::registry
