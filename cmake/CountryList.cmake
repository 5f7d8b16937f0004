# Writes the country list file of the setup dialog from the ISO 3166-1 list of the iso-codes
# package. Run in script mode:
#   cmake -DISO_JSON=/usr/share/iso-codes/json/iso_3166-1.json -DOUTPUT=.../VORLAN_Country.txt
#         -P CountryList.cmake
# One line per country, ordered by code: the two-letter code in lower case, two spaces, the
# country's name; the ISRC agency prefixes of CountryCodes.cmake join them, each with its
# name; CR LF after every line, the last included. The file is code page 1252: the
# names' letters of U+00A0..U+00FF (the same bytes in 1252 as in Latin-1) are written as single
# bytes; any other non-ASCII character stops the build rather than ship UTF-8.
if(NOT ISO_JSON OR NOT OUTPUT)
  message(FATAL_ERROR "CountryList.cmake needs -DISO_JSON=<iso_3166-1.json> -DOUTPUT=<file>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/CountryCodes.cmake)
read_iso_3166_1("${ISO_JSON}")
set(codes ${iso_codes})
foreach(code IN LISTS iso_codes)
  set("name_${code}" "${iso_name_${code}}")
endforeach()
foreach(code IN LISTS ISRC_AGENCY_PREFIXES)
  list(APPEND codes "${code}")
  set("name_${code}" "${ISRC_AGENCY_NAME_${code}}")
endforeach()
list(SORT codes)

set(text "")
foreach(code IN LISTS codes)
  string(APPEND text "${code}  ${name_${code}}\r\n")
endforeach()

# UTF-8 of U+00A0..U+00FF is C2 or C3 followed by one continuation byte; 1252 has the code
# point itself as its byte.
set(rest "${text}")
foreach(cp RANGE 160 255)
  if(cp LESS 192)
    set(lead 194)
  else()
    set(lead 195)
  endif()
  math(EXPR trail "128 + (${cp} % 64)")
  string(ASCII ${lead} ${trail} utf8)
  string(ASCII ${cp} ansi)
  string(REPLACE "${utf8}" "${ansi}" text "${text}")
  string(REPLACE "${utf8}" "" rest "${rest}")
endforeach()
string(REGEX MATCH "[^\r\n -~]+" foreign "${rest}")
if(foreign)
  message(FATAL_ERROR "Country list: a name holds a character outside code page 1252's "
                      "Latin-1 range: ${foreign}")
endif()
file(WRITE "${OUTPUT}" "${text}")
