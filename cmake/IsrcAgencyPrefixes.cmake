# The ISRC country prefixes that are not ISO 3166-1 country codes, as kept by Debian's
# python3-stdnum (stdnum/isrc.py): the four prefixes the international ISRC agency hands out
# itself, and two withdrawn country codes under which codes were issued before the withdrawal and
# stay valid. Included by CountryList.cmake (the agency prefixes join the setup country list) and
# IsrcPrefixTable.cmake (every prefix here is accepted by the code check).
set(ISRC_AGENCY_PREFIXES cp dg qm zz)
set(ISRC_AGENCY_NAME_cp "ISRC agency: reserved for overflow")
set(ISRC_AGENCY_NAME_dg "ISRC agency: reserved for overflow")
set(ISRC_AGENCY_NAME_qm "ISRC agency: United States overflow")
set(ISRC_AGENCY_NAME_zz "ISRC agency: international registrants")
# Netherlands Antilles and Serbia and Montenegro: no longer offered for new codes.
set(ISRC_WITHDRAWN_PREFIXES an cs)
