# The two-letter codes the build knows, for CountryList.cmake (the setup country list) and
# IsrcPrefixTable.cmake (the prefixes the code check accepts); included by both in script mode.
#
# The ISRC country prefixes that are not ISO 3166-1 country codes, as kept by Debian's
# python3-stdnum (stdnum/isrc.py): the four prefixes the international ISRC agency hands out
# itself, which the setup list offers, and two withdrawn country codes under which codes were
# issued before the withdrawal and stay valid, which only the check accepts.
set(ISRC_AGENCY_PREFIXES cp dg qm zz)
set(ISRC_AGENCY_NAME_cp "ISRC agency: reserved for overflow")
set(ISRC_AGENCY_NAME_dg "ISRC agency: reserved for overflow")
set(ISRC_AGENCY_NAME_qm "ISRC agency: United States overflow")
set(ISRC_AGENCY_NAME_zz "ISRC agency: international registrants")
# Netherlands Antilles and Serbia and Montenegro: no longer offered for new codes.
set(ISRC_WITHDRAWN_PREFIXES an cs)

# Reads the iso-codes package's ISO 3166-1 JSON file: sets `iso_codes` to the alpha-2 codes in
# lower case, file order, and `iso_name_<code>` to each country's name.
macro(read_iso_3166_1 json_file)
  file(READ "${json_file}" _json)
  string(JSON _count LENGTH "${_json}" "3166-1")
  math(EXPR _last "${_count} - 1")
  set(iso_codes "")
  foreach(_i RANGE ${_last})
    string(JSON _code GET "${_json}" "3166-1" ${_i} "alpha_2")
    string(JSON _name GET "${_json}" "3166-1" ${_i} "name")
    string(TOLOWER "${_code}" _code)
    list(APPEND iso_codes "${_code}")
    set("iso_name_${_code}" "${_name}")
  endforeach()
endmacro()
