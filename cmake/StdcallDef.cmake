# Writes the two i686 export lists of a DLL (run by vorlan_dll just before linking).
#   cmake -DNM=<nm> -DDEF=<def file> -DOBJECTS=<objects joined by |> -DOUT=<prefix> -P StdcallDef.cmake
# Each plain name of DEF for which the objects define the stdcall symbol _Name@N becomes
#   in <OUT>_dll.def     "Name = Name@N": the DLL exports the plain name, and the linker sorts
#                        its export name table by the plain names, the byte order the loader's
#                        binary search needs (sorted as "Name@N", SecondsToTime12 would stand
#                        before SecondsToTime);
#   in <OUT>_implib.def  "Name@N", which dlltool --kill-at makes into the import library: the
#                        decorated symbol that callers' compilers ask for, the plain name for
#                        the loader.
# Other names are kept as they are in both.
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -g --defined-only ${objects} OUTPUT_VARIABLE symbols ERROR_QUIET)
file(READ ${DEF} text)
string(REGEX REPLACE ";[^\n]*" "" text "${text}")  # comments
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(dll "")
set(implib "")
set(exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(exports AND name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" AND symbols MATCHES " _${name}@([0-9]+)\r?\n")
    string(APPEND dll "  ${name} = ${name}@${CMAKE_MATCH_1}\n")
    string(APPEND implib "  ${name}@${CMAKE_MATCH_1}\n")
  elseif(NOT name STREQUAL "")
    string(APPEND dll "${line}\n")
    string(APPEND implib "${line}\n")
  endif()
  if(name STREQUAL "EXPORTS")
    set(exports TRUE)
  endif()
endforeach()
file(WRITE ${OUT}_dll.def "${dll}")
file(WRITE ${OUT}_implib.def "${implib}")
