# Run by "cmake --install": the launcher in bin/ (a relative symbolic link to
# the program in its program folder) and the menu entry, whose program path
# is known only now, when the prefix is final.
set(HVM_ROOT "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(HVM_LAUNCHER "${CMAKE_INSTALL_PREFIX}/bin/halvorn-manager")

file(MAKE_DIRECTORY "${HVM_ROOT}/bin")
file(REMOVE "${HVM_ROOT}/bin/halvorn-manager")
file(CREATE_LINK "../${HVM_INSTALL_PROGRAM_DIR}/halvorn-manager" "${HVM_ROOT}/bin/halvorn-manager" SYMBOLIC)
message(STATUS "Installing: ${HVM_ROOT}/bin/halvorn-manager")

# Desktop Entry quoting: a path with blanks or special characters goes in
# double quotes, with ", `, $ and \ escaped.
set(HVM_DESKTOP_TRYEXEC "${HVM_LAUNCHER}")
if(HVM_LAUNCHER MATCHES "[ \t\"'`$\\\\<>~|&;*?#()]")
  string(REPLACE "\\" "\\\\" quoted "${HVM_LAUNCHER}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  # The value itself is a string of the desktop file: its backslashes double.
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(HVM_DESKTOP_EXEC "\"${quoted}\"")
else()
  set(HVM_DESKTOP_EXEC "${HVM_LAUNCHER}")
endif()
configure_file("${HVM_APP_SOURCE_DIR}/halvorn-manager.desktop.in"
               "${HVM_ROOT}/share/applications/halvorn-manager.desktop" @ONLY)
message(STATUS "Installing: ${HVM_ROOT}/share/applications/halvorn-manager.desktop")
