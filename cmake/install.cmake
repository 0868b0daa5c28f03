# make install: the program, the shared library with its SONAME, the header, the pkg-config
# file, the data files and the manual page, in the GNUInstallDirs layout under
# CMAKE_INSTALL_PREFIX (and DESTDIR).

# The ABI number in the SONAME: raised only when a change to bramble.h breaks programs
# built against an older library, whatever the release version.
set(SATCHEL_SOVERSION 0)
set_target_properties(bramble PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${SATCHEL_SOVERSION})

# The installed program finds the library beside its bin/, wherever the prefix is, unless the
# library goes where the dynamic linker looks anyway (/usr/lib/<multiarch> on Debian).
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(satchel PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
endif()

install(TARGETS satchel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS bramble LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/library/include/bramble.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# bramble.pc: everything but the prefix is filled in now, the prefix at install time, since
# it may be given only then (cmake --install --prefix).
set(SATCHEL_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(SATCHEL_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(SATCHEL_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/bramble.pc.in ${CMAKE_BINARY_DIR}/bramble.pc.in @ONLY)
install(CODE "configure_file(${CMAKE_BINARY_DIR}/bramble.pc.in ${CMAKE_BINARY_DIR}/bramble.pc @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/bramble.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The data files the build puts beside the program (the product list once it is built).
file(GLOB satchel_help_files ${CMAKE_SOURCE_DIR}/data/*.hlp)
install(FILES ${satchel_help_files} DESTINATION ${SATCHEL_INSTALL_DATADIR})
install(FILES ${SATCHEL_OUTPUT_DIR}/ftscprod.fe DESTINATION ${SATCHEL_INSTALL_DATADIR} OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/data/satchel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
