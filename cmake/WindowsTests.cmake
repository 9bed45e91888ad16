# The Linux build also cross-builds this tree for 64-bit Windows (into <build>/win64) and runs those
# programs under wine64 in its tests. WIN64_BIN is the folder of the Windows programs and DLLs.
include(ExternalProject)

find_program(MINGW_X64_GXX x86_64-w64-mingw32-g++-posix)
find_program(WINE64_LOADER wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(MINGW_X64_GXX AND WINE64_LOADER)
  set(_windows_tests_default ON)
else()
  set(_windows_tests_default OFF)
endif()
option(WINDOWS_TESTS "Cross-build for 64-bit Windows and run those tests under wine64" ${_windows_tests_default})

set(WIN64_DIR ${CMAKE_BINARY_DIR}/win64)
set(WIN64_BIN ${WIN64_DIR}/bin)
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_RUN ${CMAKE_SOURCE_DIR}/tests/wine/wine-run.sh)

if(WINDOWS_TESTS)
  ExternalProject_Add(win64
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${WIN64_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/mingw-x64.cmake
      -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)

  # One wine prefix per test run, made fresh by the fixture below; tests that need a prefix of their
  # own copy it (wine-run.sh --private).
  add_test(NAME wine.prefix COMMAND ${WINE_RUN} --init)
  set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "WINEPREFIX=${WINE_PREFIX}")
endif()

# add_wine_test(NAME <name> COMMAND <program.exe> [args...] [PRIVATE])
# Runs a program of the 64-bit Windows build under wine64. PRIVATE gives the test its own prefix.
function(add_wine_test)
  cmake_parse_arguments(W "PRIVATE" "NAME" "COMMAND" ${ARGN})
  if(NOT WINDOWS_TESTS)
    return()
  endif()
  set(private)
  if(W_PRIVATE)
    set(private --private ${CMAKE_BINARY_DIR}/wineprefix-${W_NAME})
  endif()
  list(POP_FRONT W_COMMAND program)
  add_test(NAME ${W_NAME} COMMAND ${WINE_RUN} ${private} -- ${WIN64_BIN}/${program} ${W_COMMAND})
  set_tests_properties(${W_NAME} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "WINEPREFIX=${WINE_PREFIX}")
endfunction()
