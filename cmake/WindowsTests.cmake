# The Linux build also cross-builds this tree for 64-bit and for 32-bit Windows (into <build>/win64
# and <build>/win32) and runs those programs under Wine in its tests, in one 64-bit prefix as on
# 64-bit Windows: the 64-bit programs with Wine's 64-bit loader, the 32-bit ones with its 32-bit
# loader (WoW64). WIN64_BIN and WIN32_BIN are the folders of the Windows programs and DLLs.
include(ExternalProject)

find_program(MINGW_X64_GXX x86_64-w64-mingw32-g++-posix)
find_program(MINGW_I686_GXX i686-w64-mingw32-g++-posix)
find_program(WINE64_LOADER wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(WINE32_LOADER wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(MINGW_X64_GXX AND MINGW_I686_GXX AND WINE64_LOADER AND WINE32_LOADER)
  set(_windows_tests_default ON)
else()
  set(_windows_tests_default OFF)
endif()
option(WINDOWS_TESTS "Cross-build for 64-bit and 32-bit Windows and run those tests under Wine" ${_windows_tests_default})

set(WIN64_DIR ${CMAKE_BINARY_DIR}/win64)
set(WIN64_BIN ${WIN64_DIR}/bin)
set(WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
set(WIN32_BIN ${WIN32_DIR}/bin)
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_RUN ${CMAKE_SOURCE_DIR}/tests/wine/wine-run.sh)

if(WINDOWS_TESTS)
  # The targets win64 and win32_cross (win32 is the target of the Win32 API).
  foreach(arch IN ITEMS x64 i686)
    # The 32-bit build packs the 64-bit build's programs into its x64 folders, as the shipping one does.
    if(arch STREQUAL x64)
      set(_target win64)
      set(_dir ${WIN64_DIR})
      set(_after)
    else()
      # The 32-bit store packs Corvale.exe and kysnap64.dll of the 64-bit build.
      set(_target win32_cross)
      set(_dir ${WIN32_DIR})
      set(_after DEPENDS win64)
    endif()
    ExternalProject_Add(${_target}
      ${_after}
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${_dir}
      CMAKE_GENERATOR Ninja
      ${_after}
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/mingw-${arch}.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DWINDOWS_X64_BUILD=${WIN64_DIR}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      USES_TERMINAL_BUILD ON)
  endforeach()

  # One wine prefix per test run, made fresh by the fixture below; tests that need a prefix of their
  # own copy it (wine-run.sh --private).
  add_test(NAME wine.prefix COMMAND ${WINE_RUN} --init)
  set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "WINEPREFIX=${WINE_PREFIX}")
endif()

# add_wine_test(NAME <name> LOADER 64|32 COMMAND <program> [args...] [PRIVATE])
# Runs a program under Wine with the loader of that width (wine-run.sh --64 or --32). A name.exe
# without a folder is a program of the Windows build of that width (WIN64_BIN or WIN32_BIN); anything
# else is a host command (a script), which finds the loader in $WINE: its "$WINE reg" sees the
# registry view of that width. PRIVATE gives the test its own prefix.
function(add_wine_test)
  cmake_parse_arguments(W "PRIVATE" "NAME;LOADER" "COMMAND" ${ARGN})
  if(NOT W_LOADER STREQUAL "64" AND NOT W_LOADER STREQUAL "32")
    message(FATAL_ERROR "add_wine_test(${W_NAME}): LOADER must be 64 or 32")
  endif()
  if(NOT WINDOWS_TESTS)
    return()
  endif()
  set(private)
  if(W_PRIVATE)
    set(private --private ${CMAKE_BINARY_DIR}/wineprefix-${W_NAME})
  endif()
  list(POP_FRONT W_COMMAND program)
  if(program MATCHES "^[^/$]+\\.exe$")
    set(program ${WIN${W_LOADER}_BIN}/${program})
  endif()
  add_test(NAME ${W_NAME} COMMAND ${WINE_RUN} ${private} --${W_LOADER} -- ${program} ${W_COMMAND})
  set_tests_properties(${W_NAME} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "WINEPREFIX=${WINE_PREFIX}")
endfunction()
