# Shipped binaries keep the names the program folder and the loader expect (UTILS.DLL, not
# libutils.dll) and carry their .def export list so names stay undecorated on 32-bit too.
#
#   vorlan_dll(<target> <NAME> <def-file>)   after add_library(<target> SHARED ...)
function(vorlan_dll target name deffile)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ".DLL"
                                             IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
  target_sources(${target} PRIVATE ${deffile})
  # Exports come from the .def file only; kill the stdcall @N decoration on i686.
  target_link_options(${target} PRIVATE -Wl,--kill-at)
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
