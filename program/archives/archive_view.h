// One archive being browsed, the program-wide state of the archive browser and the reading
// of an archive's list of stored files.
#pragma once
#include <bramble.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "base/program_state.h"

namespace satchel {

// Entry marks: a marked entry's node has this kind (the pick list colours it), else 0.
constexpr std::int16_t kMarkedEntry = 2;
// Columns of the name, the last field of an entry's display line ("%-29.29s").
constexpr int kArchiveNameColumns = 29;

struct ArchiveView {
  std::string kind_prefix;  // "ZIP: ", "ARJ: ", "LZH: " or "RAR: "
  int archiver = 0;         // index of the archiver's commands: 0 ZIP, 1 ARJ, 2 LHA, 3 RAR
  int width = 0;            // of the browser list window
  std::string heading;
  std::string display_name;     // the path, or for a nested archive the enclosing names too
  std::string path;             // the real path (in a private temporary directory when nested)
  ListNode* entries = nullptr;  // text: stored name; data: malloc'd display line
  int count = 0;
  std::vector<ListNode*> file_order;  // the entries in archive order, when sorting is on
  // Entries the reader marked: files split across volumes, names that held NUL bytes.
  std::unordered_set<const ListNode*> continued;
  std::unordered_set<const ListNode*> nul_named;
  // The chain's nodes in its order, so that a row is reached at once; empty while the chain
  // is being relinked (a row is then found by walking the chain).
  std::vector<ListNode*> rows;
  int list_id = 0;
  int current = 0;              // index of the current entry in the chain
  std::string level_directory;  // where this level extracts viewed files; removed on leaving

  ArchiveView() = default;
  ArchiveView(const ArchiveView&) = delete;
  ArchiveView& operator=(const ArchiveView&) = delete;
  ~ArchiveView();
};

// Frees the entries with their display lines, the file-order index and the level directory.
void free_archive_view(ArchiveView& view);

// Removes the view's level directory, if it has one.
void leave_level_directory(ArchiveView& view);

// read_archive_list's result when the user stopped the listing with Esc.
constexpr int kListingStopped = 1;

// Reads the list of `path` of kind `kind` (ZIP to RAR) into the view: 0, the reader's result
// (2, 8, 11) after "Error read file '%s'", or kListingStopped (the view left empty).
int read_archive_list(ArchiveView& view, const std::string& path, FileKind kind);

// The enclosing archives' display names while a file of an archive is viewed, each followed
// by '/'; empty otherwise.
std::string& nesting_prefix();

// Set by Delete: the archive is read and shown again.
bool& archive_changed();

// The open views, innermost last; the list's callbacks act on the last.
std::vector<ArchiveView*>& view_stack();

// The node at `index` of the view's chain, nullptr past its end.
ListNode* entry_at(const ArchiveView& view, int index);

// Fills the view's rows from its chain (leaves them empty when memory runs out).
void index_rows(ArchiveView& view);

// The stored name of an entry as the user sees it, in UTF-8: a NUL byte it held as "␀".
std::string shown_entry_name(const ArchiveView& view, const ListNode& node);

// A name or command for an error box: shortened to `width` characters, its control bytes
// (a newline would start a new line of the box) shown as '?'.
std::string boxed_name(const std::string& name, std::size_t width);
// The same for an entry's stored name; a NUL it held shows as '?' too.
std::string boxed_entry_name(const ArchiveView& view, const ListNode& node, std::size_t width);

}  // namespace satchel
