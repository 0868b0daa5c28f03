// Storage of large arrays mapped in one go.
#include "model/mapped_storage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace satchel {

namespace {

// Below this the faults cost less than the call.
constexpr std::size_t kWorthMapping = 64 << 10;

}  // namespace

void map_pages_now(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (bytes < kWorthMapping) return;
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
  // Only a hint: on failure (an older kernel) the pages fault in as they are reached.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace satchel
