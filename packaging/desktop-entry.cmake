# Run by `cmake --install` (and by cpack): writes the desktop entry with the
# program's full path under the prefix of this install, straight into place
# (two installs at once each write their own). Expects GF_ENTRY_IN,
# GF_ENTRY_DIR (under the prefix) and GF_BINDIR; CMAKE_INSTALL_PREFIX is the
# install's.
if(IS_ABSOLUTE "${GF_BINDIR}")
  set(exec "${GF_BINDIR}/goblin-floor")
else()
  set(exec "${CMAKE_INSTALL_PREFIX}/${GF_BINDIR}/goblin-floor")
endif()
# The desktop entry's own quoting: a path with a space or a reserved
# character goes in double quotes, with ", `, $ and \ escaped, and then each
# backslash doubled as any string of the file is; % is written %%.
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  foreach(c "\\" "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" exec "${exec}")
  endforeach()
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(GF_EXEC "${exec}")
get_filename_component(name "${GF_ENTRY_IN}" NAME_WLE)
set(out "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${GF_ENTRY_DIR}/${name}")
message(STATUS "Installing: ${out}")
configure_file("${GF_ENTRY_IN}" "${out}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${out}")
