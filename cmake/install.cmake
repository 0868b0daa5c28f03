# make install: the program, the shared library with its SONAME, the header, the pkg-config
# file, the data files and the manual page, under CMAKE_INSTALL_PREFIX (and DESTDIR).
set(SATCHEL_VERSION 0.24.0)
set(SATCHEL_SOVERSION 0)
set(SATCHEL_INSTALL_LIBDIR lib CACHE STRING "Library directory under the prefix")

set_target_properties(bramble PROPERTIES VERSION ${SATCHEL_VERSION} SOVERSION ${SATCHEL_SOVERSION})
# The installed program finds the library beside its bin/, wherever the prefix is.
set_target_properties(satchel PROPERTIES INSTALL_RPATH "$ORIGIN/../${SATCHEL_INSTALL_LIBDIR}")

install(TARGETS satchel RUNTIME DESTINATION bin)
install(TARGETS bramble LIBRARY DESTINATION ${SATCHEL_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/library/include/bramble.h DESTINATION include)

# Written at install time: the prefix may be given then (cmake --install --prefix).
install(CODE "
  set(SATCHEL_VERSION ${SATCHEL_VERSION})
  set(SATCHEL_INSTALL_LIBDIR ${SATCHEL_INSTALL_LIBDIR})
  configure_file(${CMAKE_SOURCE_DIR}/data/bramble.pc.in ${CMAKE_BINARY_DIR}/bramble.pc @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/bramble.pc DESTINATION ${SATCHEL_INSTALL_LIBDIR}/pkgconfig)

# The data files the build puts beside the program (the product list once it is built).
file(GLOB satchel_help_files ${CMAKE_SOURCE_DIR}/data/*.hlp)
install(FILES ${satchel_help_files} DESTINATION share/satchel)
install(FILES ${SATCHEL_OUTPUT_DIR}/ftscprod.fe DESTINATION share/satchel OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/data/satchel.1 DESTINATION share/man/man1)
