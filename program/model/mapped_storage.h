// Storage of large arrays mapped in one go. An array filled element by element takes a page
// fault for every 4 KB it reaches, and on a virtual machine a fault can cost more than the
// filling itself: 200,000 pointers then take several milliseconds instead of a few hundred
// microseconds.
#pragma once
#include <cstddef>
#include <vector>

namespace satchel {

// Asks the kernel to map the whole pages within [start, start + bytes) now, writable; small
// ranges and kernels that cannot are left to fault as they are reached.
void map_pages_now(void* start, std::size_t bytes);

// Reserves room for `count` elements in `items` and maps it at once; throws std::bad_alloc.
template <typename T>
void reserve_mapped(std::vector<T>& items, std::size_t count) {
  items.reserve(count);
  if (count > items.size())
    map_pages_now(items.data() + items.size(), (count - items.size()) * sizeof(T));
}

}  // namespace satchel
