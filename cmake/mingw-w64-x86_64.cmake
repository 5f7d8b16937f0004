# Windows x86_64: the product, the Wine tests and the end-to-end tests (run under wine).
set(VORLAN_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
