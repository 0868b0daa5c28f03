// C exports of the ListNode lists and the Shell sort.
#include "bramble.h"
#include "util/list.h"
#include "util/shell_sort.h"

extern "C" {

ListNode* MLISTADD(ListNode** first, int16_t kind, const char* text, void* data) {
  return bramble::list_add(first, kind, text, data);
}

void MLISTFREE(ListNode** first) {
  bramble::list_free(first);
}

void MSHELLSORT(void* base, size_t count, uint16_t size,
                int (*compare)(const void* a, const void* b)) {
  bramble::shell_sort(base, count, size, compare);
}

}  // extern "C"
