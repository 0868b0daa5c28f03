// One reader for every archive kind, with a progress that can stop a long listing.
#include "archive/archive_entry.h"
#include "archive/directory_list.h"

int FREADARCHIVE(ListNode** list, const char* path, int32_t kind, const char* format,
                 FSCANPROGRESS progress) {
  bramble::ArchiveWalker walker = nullptr;
  switch (kind) {
    case FKIND_ZIP:
      walker = bramble::walk_zip;
      break;
    case FKIND_ARJ:
      walker = bramble::walk_arj;
      break;
    case FKIND_LHA:
      walker = bramble::walk_lha;
      break;
    case FKIND_RAR:
      walker = bramble::walk_rar;
      break;
    default:
      return 11;
  }
  return bramble::read_directory_list(list, path, format, progress, walker);
}
