# The component store. Each folder setup/components/<ID>/ is packed at build time into a 7z archive
# with Debian's 7-Zip; component_store_resources(<target>) links the archives and the extractor into a
# program as resources of type BALE named "<ID>" (quotation marks included), language 1033, through
# the host layer's winhost_add_resources (windres on Windows).
# The extractor BALE is a 7-Zip console program: on Windows the npm registry's 7zip-bin (fetched into
# the build tree), on Linux Debian's 7zz, which runs as a host program inside the machine.
include_guard(GLOBAL)

set(COMPONENT_STORE_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(COMPONENT_STORE_DIR ${CMAKE_BINARY_DIR}/components)
set(COMPONENT_IDS DEFAULT AGENT CONSOLE DOCS DIAGNOSTICS MOUNT SNAPSHOT TIDEWRIT HOLLOWMERE LUMENFALL PELLUCID)

find_program(SEVEN_ZIP 7zz REQUIRED)

set(_archives)
foreach(id IN LISTS COMPONENT_IDS)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${COMPONENT_STORE_SOURCE}/${id}/*)
  add_custom_command(
    OUTPUT ${COMPONENT_STORE_DIR}/${id}.7z
    COMMAND ${CMAKE_COMMAND} -E rm -f ${COMPONENT_STORE_DIR}/${id}.7z
    COMMAND ${SEVEN_ZIP} a -t7z -mx=9 -bso0 -bsp0 ${COMPONENT_STORE_DIR}/${id}.7z .
    WORKING_DIRECTORY ${COMPONENT_STORE_SOURCE}/${id}
    DEPENDS ${_files}
    COMMENT "Packing component ${id}")
  list(APPEND _archives ${COMPONENT_STORE_DIR}/${id}.7z)
endforeach()

if(WIN32)
  if(WINDOWS_X64)
    set(_arch x64)
  else()
    set(_arch ia32)
  endif()
  set(COMPONENT_EXTRACTOR ${COMPONENT_STORE_DIR}/7za-${_arch}.exe)
  add_custom_command(
    OUTPUT ${COMPONENT_EXTRACTOR}
    COMMAND bash ${COMPONENT_STORE_SOURCE}/fetch-7za.sh ${_arch} ${COMPONENT_EXTRACTOR}
    DEPENDS ${COMPONENT_STORE_SOURCE}/fetch-7za.sh
    COMMENT "Fetching the Windows 7-Zip console program (${_arch})")
else()
  set(COMPONENT_EXTRACTOR ${SEVEN_ZIP})
endif()

if(WIN32)
  list(APPEND _archives ${COMPONENT_EXTRACTOR})
endif()
add_custom_target(component_archives DEPENDS ${_archives})

# component_store_resources(<target> [EXTRA <id>=<archive> ...]): the store's resources in <target>;
# EXTRA adds archives of the caller's own (tests). The resources are given in the order in which
# Windows enumerates them (names sorted), so that every build lists them alike.
function(component_store_resources target)
  cmake_parse_arguments(C "" "" "EXTRA" ${ARGN})
  set(entries "BALE=${COMPONENT_EXTRACTOR}")
  foreach(id IN LISTS COMPONENT_IDS)
    list(APPEND entries "${id}=${COMPONENT_STORE_DIR}/${id}.7z")
  endforeach()
  list(APPEND entries ${C_EXTRA})
  list(SORT entries)
  set(resources)
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} id)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 file)
    list(APPEND resources BALE "\"${id}\"" 1033 "${file}")
  endforeach()
  winhost_add_resources(${target} DEPENDS component_archives RESOURCES ${resources})
endfunction()
