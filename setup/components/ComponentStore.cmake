# The component store. Each folder setup/components/<ID>/ is packed at build time into a 7z archive
# with Debian's 7-Zip; component_store_resources(<target>) links the archives and the extractor into a
# program as resources of type BALE named "<ID>" (quotation marks included), language 1033, through
# the host layer's winhost_add_resources (windres on Windows).
# The extractor BALE is a 7-Zip console program: on Windows the npm registry's 7zip-bin (fetched into
# the build tree), on Linux Debian's 7zz, which runs as a host program inside the machine.
#
# The archives are made once, by the target component_archives of the directory that includes this
# file (setup/components). What the function needs is kept in a global property, so that a program
# in any directory can carry the store.
include_guard(GLOBAL)

set(_store_source ${CMAKE_CURRENT_LIST_DIR})
set(_store_dir ${CMAKE_BINARY_DIR}/components)
set(_store_ids DEFAULT AGENT CONSOLE DOCS DIAGNOSTICS MOUNT SNAPSHOT TIDEWRIT HOLLOWMERE LUMENFALL PELLUCID)

find_program(SEVEN_ZIP 7zz REQUIRED)

set(_store_entries)
set(_store_files)
foreach(id IN LISTS _store_ids)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_store_source}/${id}/*)
  add_custom_command(
    OUTPUT ${_store_dir}/${id}.7z
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_store_dir}/${id}.7z
    COMMAND ${SEVEN_ZIP} a -t7z -mx=9 -bso0 -bsp0 ${_store_dir}/${id}.7z .
    WORKING_DIRECTORY ${_store_source}/${id}
    DEPENDS ${_files}
    COMMENT "Packing component ${id}")
  list(APPEND _store_entries "${id}=${_store_dir}/${id}.7z")
  list(APPEND _store_files ${_store_dir}/${id}.7z)
endforeach()

if(WIN32)
  if(WINDOWS_X64)
    set(_arch x64)
  else()
    set(_arch ia32)
  endif()
  set(_extractor ${_store_dir}/7za-${_arch}.exe)
  add_custom_command(
    OUTPUT ${_extractor}
    COMMAND bash ${_store_source}/fetch-7za.sh ${_arch} ${_extractor}
    DEPENDS ${_store_source}/fetch-7za.sh
    COMMENT "Fetching the Windows 7-Zip console program (${_arch})")
  list(APPEND _store_files ${_extractor})
else()
  set(_extractor ${SEVEN_ZIP})
endif()
list(APPEND _store_entries "BALE=${_extractor}")

add_custom_target(component_archives DEPENDS ${_store_files})
set_property(GLOBAL PROPERTY COMPONENT_STORE_ENTRIES ${_store_entries})

# component_store_resources(<target> [EXTRA <id>=<archive> ...]): the store's resources in <target>;
# EXTRA adds archives of the caller's own (tests). The resources are given in the order in which
# Windows enumerates them (names sorted), so that every build lists them alike.
function(component_store_resources target)
  cmake_parse_arguments(C "" "" "EXTRA" ${ARGN})
  get_property(entries GLOBAL PROPERTY COMPONENT_STORE_ENTRIES)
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
