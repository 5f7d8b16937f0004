# Shipped binaries keep the names the program folder and the loader expect (UTILS.DLL, not
# libutils.dll) and carry their .def export list so names stay undecorated on 32-bit too.
#
#   vorlan_dll(<target> <NAME> <def-file>)   after add_library(<target> SHARED ...)
set(VORLAN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
function(vorlan_dll target name deffile)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ".DLL"
                                             IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
  # Both lists come from the objects just before the link (see StdcallDef.cmake). i686: stdcall
  # functions are the symbols _Name@N, and callers' compilers ask for _imp__Name@N. The DLL is
  # linked from a list "Name = Name@N", so its export table holds the plain names in byte order;
  # the linker's import library would then offer only plain symbols. On both targets dlltool
  # replaces the linker's import library after the link with one whose every import carries
  # the place of its name in the DLL's table as hint (the linker's are one past it); on i686 it
  # is made from "Name@N" (decorated symbols, plain names for the loader).
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "no dlltool for ${CMAKE_SYSTEM_PROCESSOR}: install mingw-w64 binutils")
  endif()
  set(defs ${CMAKE_CURRENT_BINARY_DIR}/${target}_exports)
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDEF=${deffile} -DOUT=${defs}
            "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>" -P ${VORLAN_CMAKE_DIR}/StdcallDef.cmake
    VERBATIM)
  # Run beside the import library: dlltool names its symbols after the path it is given.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${defs}_implib.def
            --dllname $<TARGET_FILE_NAME:${target}> --output-lib $<TARGET_LINKER_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:${target}>
    VERBATIM)
  target_link_options(${target} PRIVATE ${defs}_dll.def)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--kill-at)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${deffile}
                                                         ${VORLAN_CMAKE_DIR}/StdcallDef.cmake)
endfunction()

# Gives a shipped binary its version resource (the project version, 1.0.0.0).
#   vorlan_version_resource(<target> <FILE NAME> <description> [DLL])
function(vorlan_version_resource target filename description)
  set(VORLAN_FILE_NAME ${filename})
  set(VORLAN_FILE_DESCRIPTION ${description})
  if("DLL" IN_LIST ARGN)
    set(VORLAN_FILE_TYPE VFT_DLL)
  else()
    set(VORLAN_FILE_TYPE VFT_APP)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/res/version.rc.in ${out} @ONLY NEWLINE_STYLE CRLF)
  target_sources(${target} PRIVATE ${out})
endfunction()
