# Installs the built program into a staging folder (DESTDIR) under a prefix
# with a blank in it, and checks the layout of the result: the program folder
# with the data files, the launcher, the menu entry and the icon.
# Called with -DBUILD_DIR=<build folder> -DSTAGE=<empty staging folder>.
set(PREFIX "/opt/halvorn test")
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}\n${err}")
endif()

set(ROOT "${STAGE}${PREFIX}")
set(PROGRAM_DIR "${ROOT}/lib/halvorn-manager")
set(failures "")
foreach(f halvorn-manager Language/English.lng SpecialChars.lst
          help/index.html help/install.html help/settings.html help/license.html help/help.css)
  if(NOT EXISTS "${PROGRAM_DIR}/${f}" OR IS_DIRECTORY "${PROGRAM_DIR}/${f}")
    string(APPEND failures "missing: lib/halvorn-manager/${f}\n")
  endif()
endforeach()
foreach(f share/icons/hicolor/scalable/apps/halvorn-manager.svg share/applications/halvorn-manager.desktop
          share/doc/halvorn-manager/LICENSE)
  if(NOT EXISTS "${ROOT}/${f}")
    string(APPEND failures "missing: ${f}\n")
  endif()
endforeach()

# Nothing of the build folder or the tests comes along.
file(GLOB_RECURSE stray RELATIVE "${ROOT}" "${ROOT}/*test*" "${ROOT}/*.config" "${ROOT}/*.db" "${ROOT}/*.ini")
if(stray)
  string(APPEND failures "unexpected files: ${stray}\n")
endif()

# The launcher is a relative link to the program, so it works from any prefix.
set(launcher "${ROOT}/bin/halvorn-manager")
if(NOT IS_SYMLINK "${launcher}")
  string(APPEND failures "bin/halvorn-manager is no symbolic link\n")
else()
  file(READ_SYMLINK "${launcher}" target)
  if(NOT target STREQUAL "../lib/halvorn-manager/halvorn-manager")
    string(APPEND failures "bin/halvorn-manager points to ${target}\n")
  endif()
  file(REAL_PATH "${launcher}" real)
  file(REAL_PATH "${PROGRAM_DIR}/halvorn-manager" expected)
  if(NOT real STREQUAL expected)
    string(APPEND failures "bin/halvorn-manager leads to ${real}\n")
  endif()
endif()

# The menu entry starts the launcher under the final prefix (not the staging
# folder), quoted because of the blank, and names the icon.
file(STRINGS "${ROOT}/share/applications/halvorn-manager.desktop" desktop)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Halvorn Manager"
             "Exec=\"/opt/halvorn test/bin/halvorn-manager\"" "Icon=halvorn-manager" "Terminal=false")
  list(FIND desktop "${line}" at)
  if(at EQUAL -1)
    string(APPEND failures "the menu entry lacks the line ${line}\n")
  endif()
endforeach()
file(READ "${ROOT}/share/icons/hicolor/scalable/apps/halvorn-manager.svg" svg)
if(NOT svg MATCHES "<svg")
  string(APPEND failures "the icon is no SVG image\n")
endif()

file(REMOVE_RECURSE "${STAGE}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "install layout ok")
