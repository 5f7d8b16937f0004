# Writes the two export lists of a DLL (run by vorlan_dll just before linking), on i686 and
# x64 alike; only i686 has stdcall symbols to rename.
#   cmake -DNM=<nm> -DDEF=<def file> -DOBJECTS=<objects joined by |> -DOUT=<prefix> -P StdcallDef.cmake
# Each plain name of DEF for which the objects define the stdcall symbol _Name@N becomes
#   in <OUT>_dll.def     "Name = Name@N": the DLL exports the plain name, and the linker sorts
#                        its export name table by the plain names, the byte order the loader's
#                        binary search needs (sorted as "Name@N", SecondsToTime12 would stand
#                        before SecondsToTime);
#   in <OUT>_implib.def  "Name@N @i", which dlltool --kill-at makes into the import library: the
#                        decorated symbol that callers' compilers ask for, the plain name for
#                        the loader, and as the import's hint the place i (from 0) of the plain
#                        name in the DLL's sorted name table, where the loader looks first.
#                        dlltool takes an import's hint from its ordinal; left to number them
#                        itself from 1 in the order of the decorated names, every hint was one
#                        past its name (or further), so each import was found by the search.
#                        The ordinals of an import library are only hints: imports go by name.
# Other names are kept as they are in both, with their place as hint in the import library.
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -g --defined-only ${objects} OUTPUT_VARIABLE symbols ERROR_QUIET)
file(READ ${DEF} text)
string(REGEX REPLACE ";[^\n]*" "" text "${text}")  # comments
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
# The DLL's name table: the plain names in byte order.
set(names "")
set(exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(exports AND name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    list(APPEND names "${name}")
  endif()
  if(name STREQUAL "EXPORTS")
    set(exports TRUE)
  endif()
endforeach()
list(SORT names COMPARE STRING CASE SENSITIVE)
set(dll "")
set(implib "")
set(exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  list(FIND names "${name}" place)
  if(exports AND place GREATER_EQUAL 0 AND symbols MATCHES " _${name}@([0-9]+)\r?\n")
    string(APPEND dll "  ${name} = ${name}@${CMAKE_MATCH_1}\n")
    string(APPEND implib "  ${name}@${CMAKE_MATCH_1} @${place}\n")
  elseif(exports AND place GREATER_EQUAL 0)
    string(APPEND dll "${line}\n")
    string(APPEND implib "  ${name} @${place}\n")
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
