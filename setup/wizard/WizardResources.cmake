# The wizard's catalogues and resource bundles, one call for both Qt versions of the build
# (cmake/WizardQt.cmake). Qt 6 has the commands built in; with the static Qt 5 the bundles are written
# as .qrc files for Qt 5's rcc, and the catalogues are compiled by the build machine's lrelease (the .qm
# format is the same for both versions, and Qt 5's own tools are not part of the Windows Qt).

# wizard_add_catalogues(<target> <ts>... OUTPUT_LOCATION <dir> QM_FILES_OUTPUT_VARIABLE <var>)
function(wizard_add_catalogues target)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "OUTPUT_LOCATION;QM_FILES_OUTPUT_VARIABLE" "")
  if(WIZARD_QT EQUAL 6)
    set_source_files_properties(${C_UNPARSED_ARGUMENTS} PROPERTIES OUTPUT_LOCATION ${C_OUTPUT_LOCATION})
    qt_add_lrelease(${target} TS_FILES ${C_UNPARSED_ARGUMENTS} QM_FILES_OUTPUT_VARIABLE qm_files)
  else()
    find_program(WIZARD_LRELEASE lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH REQUIRED)
    set(qm_files)
    foreach(ts IN LISTS C_UNPARSED_ARGUMENTS)
      get_filename_component(name ${ts} NAME_WE)
      set(qm ${C_OUTPUT_LOCATION}/${name}.qm)
      add_custom_command(OUTPUT ${qm}
        COMMAND ${WIZARD_LRELEASE} -silent ${ts} -qm ${qm}
        DEPENDS ${ts}
        COMMENT "Compiling the catalogue ${name}")
      list(APPEND qm_files ${qm})
    endforeach()
  endif()
  set(${C_QM_FILES_OUTPUT_VARIABLE} ${qm_files} PARENT_SCOPE)
endfunction()

# wizard_add_resources(<target> <bundle> PREFIX <prefix> BASE <dir> FILES <file>...): an uncompressed
# bundle whose names are the files' paths below BASE, registered by static initialisation in every
# program that links <target> (Q_INIT_RESOURCE(<bundle>) registers it once more).
function(wizard_add_resources target bundle)
  cmake_parse_arguments(PARSE_ARGV 2 R "" "PREFIX;BASE" "FILES")
  if(WIZARD_QT EQUAL 6)
    qt_add_resources(${target} ${bundle} PREFIX ${R_PREFIX} BASE ${R_BASE} FILES ${R_FILES}
      OPTIONS --no-compress)
  else()
    set(qrc "<RCC>\n  <qresource prefix=\"${R_PREFIX}\">\n")
    foreach(file IN LISTS R_FILES)
      file(RELATIVE_PATH alias ${R_BASE} ${file})
      string(APPEND qrc "    <file alias=\"${alias}\">${file}</file>\n")
    endforeach()
    string(APPEND qrc "  </qresource>\n</RCC>\n")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${bundle}.qrc CONTENT "${qrc}" @ONLY)
    qt5_add_resources(sources ${CMAKE_CURRENT_BINARY_DIR}/${bundle}.qrc OPTIONS --no-compress)
    # Linked as an object into each program: from a static library the linker would drop the
    # initialiser that nothing references.
    add_library(${bundle}_rcc OBJECT ${sources})
    target_link_libraries(${bundle}_rcc PRIVATE Qt::Core)
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${bundle}_rcc>)
  endif()
endfunction()
