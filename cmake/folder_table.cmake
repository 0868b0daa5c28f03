# The README's table "Folders and what each may use", read for the build: each library folder
# sees only its own headers and those of the folders its row names, and the program sees only
# the header-only files of the library folders its rows name. The table stays the one
# statement of the order; tests/structure/folder_layers.py reads the same rows for the check
# of every include.
#
# satchel_read_folder_table(README) sets
#   SATCHEL_LIBRARY_FOLDERS          the short names of the library's folders (util, fido, ...)
#   SATCHEL_LIBRARY_USES_<folder>    the library folders the folder's row names directly
#   SATCHEL_PROGRAM_HEADER_ONLY      the library folders the program's rows name header-only
function(satchel_read_folder_table readme)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  string(FIND "${text}" "\n### Folders and what each may use\n" start)
  if(start LESS 0)
    message(FATAL_ERROR "${readme} has no section \"Folders and what each may use\"")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(SUBSTRING "${text}" 1 -1 text)
  string(FIND "${text}" "\n#" end)
  if(end GREATER 0)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
  # One list item per line; a semicolon in the prose would split a line, never a row.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(library_folders "")
  set(program_header_only "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^\\| `(library|program)/")
      continue()
    endif()
    set(tree ${CMAKE_MATCH_1})
    string(REGEX REPLACE "^\\|([^|]*)\\|.*$" "\\1" first_cell "${line}")
    string(REGEX REPLACE "^.*\\|([^|]*)\\|[ ]*$" "\\1" last_cell "${line}")
    string(REGEX MATCHALL "`${tree}/[a-z_]+`" row_folders "${first_cell}")
    if(tree STREQUAL "library")
      if(last_cell MATCHES "header-only|everything")
        message(FATAL_ERROR "the build reads only plain folder names in library rows: ${line}")
      endif()
      string(REGEX MATCHALL "`[a-z_/]+`" used "${last_cell}")
      set(uses "")
      foreach(name IN LISTS used)
        string(REGEX REPLACE "^`(library/)?([a-z_]+)`$" "\\2" name "${name}")
        list(APPEND uses ${name})
      endforeach()
      foreach(folder IN LISTS row_folders)
        string(REGEX REPLACE "^`library/([a-z_]+)`$" "\\1" folder "${folder}")
        list(APPEND library_folders ${folder})
        set(SATCHEL_LIBRARY_USES_${folder} ${uses} PARENT_SCOPE)
      endforeach()
    else()
      # "header-only `library/util` and `library/fido`": the names after the word count.
      string(FIND "${last_cell}" "header-only" at)
      if(at GREATER_EQUAL 0)
        string(SUBSTRING "${last_cell}" ${at} -1 header_only_part)
        string(REGEX MATCHALL "`library/[a-z_]+`" used "${header_only_part}")
        foreach(name IN LISTS used)
          string(REGEX REPLACE "^`library/([a-z_]+)`$" "\\1" name "${name}")
          list(APPEND program_header_only ${name})
        endforeach()
      endif()
    endif()
  endforeach()
  if(NOT library_folders)
    message(FATAL_ERROR "${readme}: the folder table names no library folder")
  endif()
  list(REMOVE_DUPLICATES program_header_only)
  set(SATCHEL_LIBRARY_FOLDERS ${library_folders} PARENT_SCOPE)
  set(SATCHEL_PROGRAM_HEADER_ONLY ${program_header_only} PARENT_SCOPE)
endfunction()

# An include root holding only `folder` (a link named after it), so that "folder/name.h"
# resolves through the root and no other folder of the library does.
function(satchel_folder_root root folder source)
  file(MAKE_DIRECTORY ${root})
  file(REMOVE ${root}/${folder})
  file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
endfunction()

# An include root with the header-only files of the given library folders (those without a
# source file of the same name), each a link in a folder of its own name; the other headers
# are not there to be included.
function(satchel_header_only_root root library_dir)
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${library_dir}/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(stem ${header} NAME_WE)
      get_filename_component(name ${header} NAME)
      if(NOT EXISTS ${library_dir}/${folder}/${stem}.cpp)
        file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
endfunction()
