# Windows i686: the product only, built and linked but not run here.
set(VORLAN_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
