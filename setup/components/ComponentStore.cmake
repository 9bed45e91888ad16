# The component store. Each component is the tree setup/components/<ID>/ together with the files that
# the build makes for it (the payload stand-ins of setup/payloads, Tamberlin, Corvale and the snapshot
# library, and for UNINSTALL the maintenance program itself); it is packed at build time into a 7z
# archive with Debian's 7-Zip, through a staging folder <build>/components/<ID>/ (pack_component.cmake).
# Built files are dependencies of their archive, so the store never carries a stale copy.
# component_store_resources(<target>) links the archives and the extractor into a program as resources
# of type BALE named "<ID>" (quotation marks included), language 1033, through the host layer's
# winhost_add_resources (windres on Windows).
# The extractor BALE is a 7-Zip console program: on Windows the npm registry's 7zip-bin (fetched into
# the build tree), on Linux Debian's 7zz, which runs as a host program inside the machine.
#
# UNINSTALL holds the copy of the maintenance program that lacks the UNINSTALL resource, so it is packed
# after the other archives: the target component_archives_base makes those, component_archives all.
# What the function needs is kept in global properties, so that a program in any directory can carry
# the store.
include_guard(GLOBAL)

set(_store_source ${CMAKE_CURRENT_LIST_DIR})
set(_store_dir ${CMAKE_BINARY_DIR}/components)

find_program(SEVEN_ZIP 7zz REQUIRED)

# Built files by component: "<relative path>|<target or absolute file>". On Linux the 64-bit copies of
# the stand-ins are separate targets (payload.<name>.x64, carrying the machine's 64-bit mark); a Windows
# build makes its own architecture only and packs that build in both the x86 and the x64 folders.
if(WIN32)
  set(_x64 "")
else()
  set(_x64 ".x64")
endif()
# A 32-bit Windows build, the one that ships, takes the programs of its x64 folders from a 64-bit build
# of the same tree when WINDOWS_X64_BUILD names that build's folder: Corvale and its snapshot library
# exist only there, and the stand-ins of the x64 folders are then 64-bit programs, as the product's are.
# An entry's target may be such a file, by its absolute path.
set(WINDOWS_X64_BUILD "" CACHE PATH "32-bit Windows builds: the folder of a 64-bit build of this tree, for the x64 programs")
set(_x64_build "")
if(WIN32 AND NOT WINDOWS_X64 AND WINDOWS_X64_BUILD)
  set(_x64_build ${WINDOWS_X64_BUILD})
endif()
set(_built_AGENT "MarlowenSvc.exe|payload.MarlowenSvc")
if(WIN32 AND WINDOWS_X64)
  # Corvale and the snapshot library it imports (the stand-in of snapproxy/tests) exist in x64 builds.
  list(APPEND _built_AGENT "x64/Corvale.exe|Corvale" "x64/kysnap64.dll|kysnap64_standin")
elseif(_x64_build)
  list(APPEND _built_AGENT "x64/Corvale.exe|${_x64_build}/bin/Corvale.exe" "x64/kysnap64.dll|${_x64_build}/bin/KYSNAP64.dll")
elseif(NOT WIN32)
  # The simulated machine's Corvale (its registration, marked 64-bit) and snapshot library.
  list(APPEND _built_AGENT "x64/Corvale.exe|Corvale" "x64/kysnap64.dll|payload.kysnap64")
endif()
set(_built_CONSOLE "Marlowen.exe|payload.Marlowen" "regtlibv12.exe|payload.regtlibv12")
set(_built_DEFAULT "DeleteIDX.exe|payload.DeleteIDX")
if(_x64_build)
  set(_x64_kyimgmnt "${_x64_build}/payloads/kyimgmnt.dll")
  set(_x64_qrvinst "${_x64_build}/payloads/qrvinst.exe")
  set(_x64_Tidewrit "${_x64_build}/payloads/Tidewrit.exe")
else()
  set(_x64_kyimgmnt payload.kyimgmnt)
  set(_x64_qrvinst payload.qrvinst${_x64})
  set(_x64_Tidewrit payload.Tidewrit${_x64})
endif()
set(_built_MOUNT "kymntwiz.exe|payload.kymntwiz" "x86/kyimgmnt.dll|payload.kyimgmnt" "x64/kyimgmnt.dll|${_x64_kyimgmnt}")
set(_built_SNAPSHOT "x86/qrvinst.exe|payload.qrvinst" "x64/qrvinst.exe|${_x64_qrvinst}")
set(_built_TIDEWRIT "x86/Tidewrit.exe|payload.Tidewrit" "x64/Tidewrit.exe|${_x64_Tidewrit}")
set(_built_LUMENFALL "Lumenfall.exe|payload.Lumenfall" "vcredist_x86.exe|payload.vcredist_x86")
set(_built_PELLUCID "Tamberlin.dll|Tamberlin")
if(WIZARD_QT)
  set(_built_UNINSTALL "Uninstall.exe|Uninstall-installed")
else()
  # A build without the wizard (64-bit Windows) holds the engine's console driver in its place.
  set(_built_UNINSTALL "Uninstall.exe|setup-engine-installed")
endif()

set(_store_ids AGENT CONSOLE DEFAULT DIAGNOSTICS DOCS HOLLOWMERE LUMENFALL MOUNT PELLUCID SNAPSHOT TIDEWRIT UNINSTALL)
if(WIN32)
  set(_strip "")
else()
  set(_strip ${CMAKE_STRIP})
endif()

set(_store_entries)
set(_base_files)
foreach(id IN LISTS _store_ids)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_store_source}/${id}/*)
  set(_manifest "")
  set(_targets)
  foreach(entry IN LISTS _built_${id})
    string(FIND "${entry}" "|" at)
    string(SUBSTRING "${entry}" 0 ${at} relative)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 target)
    if(IS_ABSOLUTE "${target}")
      # A file of another build: a dependency by its path.
      string(APPEND _manifest "${relative}|${target}\n")
    else()
      string(APPEND _manifest "${relative}|$<TARGET_FILE:${target}>\n")
    endif()
    list(APPEND _targets ${target})
  endforeach()
  file(GENERATE OUTPUT ${_store_dir}/${id}.files CONTENT "${_manifest}")
  add_custom_command(
    OUTPUT ${_store_dir}/${id}.7z
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${_store_source}/${id} -DSTAGING=${_store_dir}/${id}
            -DMANIFEST=${_store_dir}/${id}.files -DARCHIVE=${_store_dir}/${id}.7z -DSEVEN_ZIP=${SEVEN_ZIP}
            -DSTRIP=${_strip} -P ${_store_source}/pack_component.cmake
    DEPENDS ${_files} ${_targets} ${_store_dir}/${id}.files ${_store_source}/pack_component.cmake
    COMMENT "Packing component ${id}")
  list(APPEND _store_entries "${id}=${_store_dir}/${id}.7z")
  if(NOT id STREQUAL "UNINSTALL")
    list(APPEND _base_files ${_store_dir}/${id}.7z)
  endif()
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
  list(APPEND _base_files ${_extractor})
else()
  set(_extractor ${SEVEN_ZIP})
endif()
list(APPEND _store_entries "BALE=${_extractor}")

add_custom_target(component_archives_base DEPENDS ${_base_files})
add_custom_target(component_archives DEPENDS ${_store_dir}/UNINSTALL.7z)
add_dependencies(component_archives component_archives_base)
set_property(GLOBAL PROPERTY COMPONENT_STORE_ENTRIES ${_store_entries})

# component_store_resources(<target> [WITHOUT_UNINSTALL] [EXTRA <id>=<archive> ...]): the store's
# resources in <target>; WITHOUT_UNINSTALL leaves out the UNINSTALL component (the copy of the program
# that it holds); EXTRA adds archives of the caller's own (tests). The resources are given in the order
# in which Windows enumerates them (names sorted), so that every build lists them alike.
function(component_store_resources target)
  cmake_parse_arguments(C "WITHOUT_UNINSTALL" "" "EXTRA" ${ARGN})
  get_property(entries GLOBAL PROPERTY COMPONENT_STORE_ENTRIES)
  set(archives component_archives)
  if(C_WITHOUT_UNINSTALL)
    list(FILTER entries EXCLUDE REGEX "^UNINSTALL=")
    set(archives component_archives_base)
  endif()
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
  winhost_add_resources(${target} DEPENDS ${archives} RESOURCES ${resources})
endfunction()
