# The Qt that the maintenance wizard is built with; WIZARD_QT is its major version, empty when this
# build makes no wizard.
#  - Linux: Debian's Qt 6.
#  - 32-bit Windows: the static Qt 5.15 for i686-w64-mingw32 that scripts/build-windows-qt.sh builds from
#    Debian's source package and caches (Qt 5.15 is the newest Qt that runs on Windows 7). WINDOWS_QT_PREFIX
#    names it; when unset, configuring runs the script, which builds the Qt only when its cache lacks it.
#  - 64-bit Windows: no wizard (Uninstall is a 32-bit program).
include_guard(GLOBAL)

if(NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport LinguistTools)
  set(WIZARD_QT 6)
elseif(WINDOWS_X64)
  set(WIZARD_QT "")
else()
  if(NOT WINDOWS_QT_PREFIX)
    message(STATUS "Windows Qt: asking scripts/build-windows-qt.sh (it builds the Qt when the cache lacks it)")
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-windows-qt.sh
      OUTPUT_VARIABLE _prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
    if(_failed)
      message(FATAL_ERROR "the static Qt for 32-bit Windows could not be built (scripts/build-windows-qt.sh)")
    endif()
    set(WINDOWS_QT_PREFIX ${_prefix} CACHE PATH "the static Qt 5 for i686-w64-mingw32 (scripts/build-windows-qt.sh)" FORCE)
  endif()
  # The toolchain searches its sysroot only; the Qt's own prefix joins it.
  list(APPEND CMAKE_FIND_ROOT_PATH ${WINDOWS_QT_PREFIX})
  find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets PrintSupport PATHS ${WINDOWS_QT_PREFIX} NO_DEFAULT_PATH)
  set(WIZARD_QT 5)
endif()
