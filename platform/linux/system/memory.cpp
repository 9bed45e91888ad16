// Page allocations (VirtualAlloc) over mmap, and local heap blocks (LocalAlloc) over malloc.
#include <sys/mman.h>
#include <unistd.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Windows hands out reservations on 64 KiB boundaries; callers (and their alignment arithmetic) rely on it.
constexpr std::uintptr_t kGranularity = 0x10000;

// The record of live reservations. VirtualAlloc and VirtualFree hold the mutex for their whole
// call, so the map and the mappings change together.
struct Reservations {
  std::mutex mutex;
  std::map<std::uintptr_t, std::size_t> sizes;  // base -> reserved length
};

Reservations& TheReservations() {
  // Allocated once and not deleted, so it can still be used while static objects are destroyed at
  // exit.
  static Reservations* r = new Reservations;
  return *r;
}

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// For example, 5000 bytes in units of 4096 become 8192.
std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

// Matches whole values, so a protection combined with a modifier bit is refused, and VirtualAlloc
// reports an invalid parameter.
bool ProtectionOf(DWORD protect, int& prot) {
  switch (protect) {
    case PAGE_NOACCESS: prot = PROT_NONE; return true;
    case PAGE_READONLY: prot = PROT_READ; return true;
    case PAGE_READWRITE: prot = PROT_READ | PROT_WRITE; return true;
    case PAGE_EXECUTE: prot = PROT_EXEC; return true;
    case PAGE_EXECUTE_READ: prot = PROT_READ | PROT_EXEC; return true;
    case PAGE_EXECUTE_READWRITE: prot = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
    default: return false;
  }
}

// The reservation that holds [address, address + size), or false.
bool FindReservation(Reservations& r, std::uintptr_t address, std::size_t size, std::uintptr_t& base) {
  // upper_bound finds the first base above the address; the entry before it is the one reservation
  // that could hold it. The caller must hold the mutex.
  auto it = r.sizes.upper_bound(address);
  if (it == r.sizes.begin()) return false;
  --it;
  if (address + size > it->first + it->second) return false;
  base = it->first;
  return true;
}

void* Reserve(std::size_t size) {
  // Over-reserve, then trim to a 64 KiB boundary.
  const std::size_t span = size + kGranularity;
  // PROT_NONE with MAP_NORESERVE claims address space alone; touching it faults until mprotect
  // commits it.
  void* raw = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  // With size 0x3000 and a mapping at 0x12000, base becomes 0x20000. The 0xE000 bytes below it and
  // the 0x2000 bytes from 0x23000 on are given back.
  const std::uintptr_t base = (start + kGranularity - 1) & ~(kGranularity - 1);
  if (base > start) munmap(raw, base - start);
  const std::uintptr_t end = start + span;
  if (end > base + size) munmap(reinterpret_cast<void*>(base + size), end - (base + size));
  return reinterpret_cast<void*>(base);
}

}  // namespace

LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
  int prot = 0;
  const bool commit = type & MEM_COMMIT;
  const bool reserve = type & MEM_RESERVE;
  if (size == 0 || (!commit && !reserve) || (type & ~(MEM_COMMIT | MEM_RESERVE)) || !ProtectionOf(protect, prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Reservations& r = TheReservations();
  std::lock_guard lock(r.mutex);
  if (reserve) {
    if (address) {
      // Reserving at a chosen address is not something this system does.
      SetLastError(ERROR_INVALID_ADDRESS);
      return nullptr;
    }
    const std::size_t length = RoundUp(size, PageSize());
    void* base = Reserve(length);
    if (!base) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Reserve and commit in one call: if the protection can't be set, the mapping is undone before
    // it is recorded.
    if (commit && mprotect(base, length, prot) != 0) {
      munmap(base, length);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    r.sizes[reinterpret_cast<std::uintptr_t>(base)] = length;
    return base;
  }
  // Commit pages of an existing reservation.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(address) & ~(PageSize() - 1);
  // Covers each page the range touches: 2 bytes at 0x1FFF with 4 KiB pages give first 0x1000 and
  // length 0x2000.
  const std::size_t length = RoundUp(reinterpret_cast<std::uintptr_t>(address) + size - first, PageSize());
  std::uintptr_t base = 0;
  if (!address || !FindReservation(r, first, length, base)) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  // Committing pages again just sets their protection; their contents stay.
  if (mprotect(reinterpret_cast<void*>(first), length, prot) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return reinterpret_cast<void*>(first);
}

BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD type) {
  Reservations& r = TheReservations();
  std::lock_guard lock(r.mutex);
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  if (type == MEM_RELEASE) {
    // The whole reservation goes at once: its base address and a size of 0.
    const auto it = r.sizes.find(at);
    // Releasing from the middle of a reservation fails, as the address has to be a recorded base.
    if (size != 0 || it == r.sizes.end()) {
      SetLastError(size != 0 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    munmap(address, it->second);
    r.sizes.erase(it);
    return TRUE;
  }
  if (type == MEM_DECOMMIT) {
    std::uintptr_t base = 0;
    const std::uintptr_t first = at & ~(PageSize() - 1);
    // Probes one byte to learn the base, which the size 0 case needs to work out its length.
    if (!address || !FindReservation(r, first, 1, base)) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // Size 0 decommits from the address to the end of the reservation.
    const std::size_t length =
        size == 0 ? base + r.sizes[base] - first : RoundUp(at + size - first, PageSize());
    // Checks the full length now, so a range that runs past the end of its reservation is refused
    // before pages are touched.
    if (!FindReservation(r, first, length, base)) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    void* p = reinterpret_cast<void*>(first);
    // Drops the contents, so pages committed again read as zero; PROT_NONE then makes access fault
    // until that happens.
    madvise(p, length, MADV_DONTNEED);
    mprotect(p, length, PROT_NONE);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  // A request for 0 bytes takes 1, so that a null result can mean failure alone.
  void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL WINAPI LocalFree(HLOCAL block) {
  std::free(block);
  // Null is the success result of LocalFree; a null block is accepted, since free ignores it.
  return nullptr;
}
