# Writes the i686 export list of a DLL (run by vorlan_dll just before linking).
#   cmake -DNM=<nm> -DDEF=<def file> -DOBJECTS=<objects joined by |> -DOUT=<def file> -P StdcallDef.cmake
# Each plain name of DEF becomes "Name@N == Name" when the objects define the stdcall symbol
# _Name@N: the import library then carries the decorated name that callers' compilers ask for,
# while the DLL's export table shows the plain one. Other names are kept as they are.
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -g --defined-only ${objects} OUTPUT_VARIABLE symbols ERROR_QUIET)
file(READ ${DEF} text)
string(REGEX REPLACE ";[^\n]*" "" text "${text}")  # comments
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(out "")
set(exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(exports AND name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" AND symbols MATCHES " _${name}@([0-9]+)\r?\n")
    string(APPEND out "  ${name}@${CMAKE_MATCH_1} == ${name}\n")
  elseif(NOT name STREQUAL "")
    string(APPEND out "${line}\n")
  endif()
  if(name STREQUAL "EXPORTS")
    set(exports TRUE)
  endif()
endforeach()
file(WRITE ${OUT} "${out}")
