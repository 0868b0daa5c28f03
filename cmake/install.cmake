# make install: the program, the shared library with its SONAME, the header, the pkg-config
# file, the data files and the manual page, in the GNUInstallDirs layout under
# CMAKE_INSTALL_PREFIX (and DESTDIR).

# The ABI number in the SONAME: raised only when a change to bramble.h breaks programs
# built against an older library, whatever the release version.
set(SATCHEL_SOVERSION 0)
set_target_properties(bramble PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${SATCHEL_SOVERSION})

# The prefix may be given only at install time (cmake --install --prefix), so what depends on
# it is worked out then: the library directory as installed ...
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(satchel_install_libdir "${CMAKE_INSTALL_LIBDIR}")
else()
  set(satchel_install_libdir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
endif()
# ... and whether the dynamic linker looks there anyway (/usr/lib/<multiarch> on Debian).
set(satchel_system_libdirs ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
list(REMOVE_DUPLICATES satchel_system_libdirs)

# The installed program finds the library through a relative run path, beside its bin/
# wherever the prefix is; where the library lands in a system directory the run path goes.
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(satchel PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")

install(TARGETS satchel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  cmake_path(SET satchel_libdir NORMALIZE \"${satchel_install_libdir}/\")
  foreach(system_dir ${satchel_system_libdirs})
    cmake_path(SET system_dir NORMALIZE \"\${system_dir}/\")
    if(satchel_libdir STREQUAL system_dir)
      file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/satchel\")
      break()
    endif()
  endforeach()
")
install(TARGETS bramble LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/library/include/bramble.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# bramble.pc: everything but the prefix is filled in now, the prefix at install time. It is
# written straight to its place, never into the build tree (which "sudo make install" would
# leave with files of root's).
set(SATCHEL_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(SATCHEL_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(SATCHEL_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/bramble.pc.in ${CMAKE_BINARY_DIR}/bramble.pc.in @ONLY)
install(CODE "
  set(satchel_pc \"\$ENV{DESTDIR}${satchel_install_libdir}/pkgconfig/bramble.pc\")
  message(STATUS \"Installing: \${satchel_pc}\")
  configure_file(\"${CMAKE_BINARY_DIR}/bramble.pc.in\" \"\${satchel_pc}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${satchel_pc}\")
")

# The data files the build puts beside the program (the product list once it is built).
file(GLOB satchel_help_files ${CMAKE_SOURCE_DIR}/data/*.hlp)
install(FILES ${satchel_help_files} DESTINATION ${SATCHEL_INSTALL_DATADIR})
install(FILES ${SATCHEL_OUTPUT_DIR}/ftscprod.fe DESTINATION ${SATCHEL_INSTALL_DATADIR} OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/data/satchel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
