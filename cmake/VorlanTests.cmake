# Test helpers shared by every component.
#
#   vorlan_native_test(<name> SOURCES ... [LIBS ...])  GoogleTest program for the Linux build
#   vorlan_server_test(<name> SOURCES ... [LIBS ...])  the same, given a PostgreSQL server
#   vorlan_wine_test(<name> SOURCES ... [LIBS ...])    GoogleTest program cross-compiled and run
#                                                      by ctest under Wine, in the bin folder
# Each call is a no-op in the build it does not belong to.

if(VORLAN_BUILD_TESTS)
  if(WIN32)
    # GoogleTest is compiled from Debian's sources for the Windows build.
    if(NOT TARGET gtest_main)
      set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
      # Its own warnings are not ours to fix.
      foreach(t gtest gtest_main)
        target_compile_options(${t} PRIVATE -w)
      endforeach()
    endif()
    set(VORLAN_GTEST_LIBS gtest_main gtest)
  else()
    find_package(GTest REQUIRED)
    set(VORLAN_GTEST_LIBS GTest::gtest_main GTest::gtest)
  endif()
endif()

# One GoogleTest program registered with ctest under `label`, running in the bin folder.
# LAUNCHER: a command the program is run through (its arguments after it).
function(_vorlan_gtest name label)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LAUNCHER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${VORLAN_GTEST_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(T_LAUNCHER)
    add_test(NAME ${name} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${VORLAN_BIN_DIR})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${VORLAN_BIN_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()

function(vorlan_native_test name)
  if(NOT WIN32 AND VORLAN_BUILD_TESTS)
    _vorlan_gtest(${name} native ${ARGN})
  endif()
endfunction()

# A native test that needs a PostgreSQL server: run through scripts/with_pg.sh, which uses the
# server ./test started (VORLAN_PG_* in the environment) or starts one of its own.
# OWN_SERVER: always on a throw-away server of its own, for a test that restarts the server or
# ends its sessions while other tests may use the shared one. TLS_SERVER: with the second server
# too, the one that demands TLS (with_pg.sh --tls).
function(vorlan_server_test name)
  if(NOT WIN32 AND VORLAN_BUILD_TESTS)
    cmake_parse_arguments(S "OWN_SERVER;TLS_SERVER" "" "" ${ARGN})
    set(launcher bash ${CMAKE_SOURCE_DIR}/scripts/with_pg.sh)
    if(S_TLS_SERVER)
      list(APPEND launcher --tls)
    endif()
    if(S_OWN_SERVER)
      set(launcher ${CMAKE_COMMAND} -E env --unset=VORLAN_PG_PORT ${launcher})
    endif()
    _vorlan_gtest(${name} server ${S_UNPARSED_ARGUMENTS} LAUNCHER ${launcher})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  endif()
endfunction()

function(vorlan_wine_test name)
  if(WIN32 AND VORLAN_BUILD_TESTS)
    _vorlan_gtest(${name} wine ${ARGN})
  endif()
endfunction()
