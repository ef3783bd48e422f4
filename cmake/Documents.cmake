# What Debian asks of every package besides its programs, laid out by `cmake --install` as
# well so that the package and the install tree hold the same files: man pages compressed,
# and in share/doc/quillmote the copyright in Debian's machine-readable format (the licence
# in full, as Debian ships no AGPL text of its own) and the changelog.
set(QUILLMOTE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmote)

# Compresses a file of the build folder as `gzip -9n` does, without a name or time stamp
# inside, and installs the result.
function(quillmote_install_compressed file destination)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -k -f ${file}
    DEPENDS ${file}
    VERBATIM)
  get_filename_component(name ${file} NAME)
  add_custom_target(${name}_compressed ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination})
endfunction()

# Debian's copyright format indents a licence's text by one space, an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " QUILLMOTE_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${QUILLMOTE_DOCDIR})
quillmote_install_compressed(${PROJECT_BINARY_DIR}/changelog ${QUILLMOTE_DOCDIR})
