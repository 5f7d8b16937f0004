# Builds the setup program and the portable zip of one target from the built binaries. Run in
# script mode by the vorlan_package target (package/CMakeLists.txt):
#   cmake -DBINARIES=<list file> -DCOUNTRY=<VORLAN_Country.txt> -DDIST=<folder> -DARCH=x64|x86
#         -DVERSION=1.0.0 -DSTRIP=<strip> -DMAKENSIS=<makensis> -DNSI=<vorlan.nsi>
#         -DICON=<program icon> -DREADME=<README.txt.in> -P PackageStage.cmake
# BINARIES lists the full path of every binary to ship, one a line. A listed binary that was
# not built stops the packaging: a setup without one of its libraries would install a program
# that cannot start.
foreach(v BINARIES COUNTRY DIST ARCH VERSION STRIP MAKENSIS NSI ICON README)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "PackageStage.cmake needs -D${v}=...")
  endif()
endforeach()
if(NOT EXISTS "${MAKENSIS}")
  message(FATAL_ERROR "makensis not found: install the nsis package (./run --package does)")
endif()

set(base "Vorlan-${VERSION}-${ARCH}")
set(stage "${DIST}/${base}")           # what the zip holds, and what the setup installs
set(debug "${DIST}/${base}-debug")     # unstripped copies, for reading crash addresses
set(work "${DIST}/.work-${ARCH}")
file(REMOVE_RECURSE "${stage}" "${debug}" "${work}")
file(MAKE_DIRECTORY "${stage}" "${debug}" "${work}")

file(STRINGS "${BINARIES}" binaries)
set(install_lines "")
set(remove_lines "")
set(libs "")
foreach(bin IN LISTS binaries)
  get_filename_component(name "${bin}" NAME)
  if(NOT EXISTS "${bin}")
    message(FATAL_ERROR "${name} was not built (${bin}): nothing is packaged without it")
  endif()
  file(COPY "${bin}" DESTINATION "${debug}")
  file(COPY "${bin}" DESTINATION "${stage}")
  execute_process(COMMAND "${STRIP}" --strip-all "${stage}/${name}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not strip ${name}")
  endif()
  string(APPEND install_lines "File \"${stage}/${name}\"\n")
  string(APPEND remove_lines "Delete \"$INSTDIR\\${name}\"\n")
  if(name MATCHES "\\.DLL$")
    list(APPEND libs "${name}")
  endif()
endforeach()
if(NOT EXISTS "${COUNTRY}")
  message(FATAL_ERROR "the country list was not built (${COUNTRY})")
endif()
file(COPY "${COUNTRY}" DESTINATION "${stage}")

# The read-me names the libraries that ship.
list(JOIN libs ", " VORLAN_PACKAGE_LIBS)
set(VORLAN_PACKAGE_ARCH ${ARCH})
set(PROJECT_VERSION ${VERSION})
configure_file("${README}" "${stage}/README.txt" @ONLY NEWLINE_STYLE CRLF)

file(WRITE "${work}/install_files.nsh" "${install_lines}")
file(WRITE "${work}/remove_files.nsh" "${remove_lines}")
execute_process(
  COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${VERSION}" "-DARCH=${ARCH}"
          "-DSTAGE=${stage}" "-DFILES=${work}/install_files.nsh"
          "-DUNFILES=${work}/remove_files.nsh" "-DICON=${ICON}"
          "-DOUTFILE=${DIST}/${base}-setup.exe" "${NSI}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makensis failed for ${base}-setup.exe")
endif()

file(REMOVE "${DIST}/${base}.zip")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${DIST}/${base}.zip" --format=zip "${base}"
                WORKING_DIRECTORY "${DIST}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${base}.zip")
endif()
file(REMOVE_RECURSE "${work}")
message(STATUS "packaged ${DIST}/${base}-setup.exe and ${base}.zip")
