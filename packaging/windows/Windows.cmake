# The Windows programs: GUI subsystem, version resource with the icon built in. The portable
# folder and its .zip are made by scripts/package-win.sh, which also checks every DLL import.
enable_language(RC)
find_program(TABLIVO_MAGICK NAMES convert REQUIRED)

foreach(program Tablivo Plivex)
    if(program STREQUAL "Tablivo")
        set(RC_VERSION ${TABLIVO_VERSION})
        set(RC_DESCRIPTION "Таблица результатов командного турнира знатоков")
        set(png ${PROJECT_SOURCE_DIR}/viewer/res/Tablivo-icon.png)
    else()
        set(RC_VERSION ${PLIVEX_VERSION})
        set(RC_DESCRIPTION "Перевод файла турнира знатоков в простой текст")
        set(png ${PROJECT_SOURCE_DIR}/converter/res/Plivex-icon.png)
    endif()
    set(RC_PROGRAM ${program})
    string(REPLACE "." "," RC_VERSION_COMMAS ${RC_VERSION})
    set(RC_ICON ${CMAKE_CURRENT_BINARY_DIR}/${program}.ico)
    add_custom_command(OUTPUT ${RC_ICON}
        COMMAND ${TABLIVO_MAGICK} ${png} -define icon:auto-resize=256,64,48,32,24,16 ${RC_ICON}
        DEPENDS ${png}
        COMMENT "Icon of ${program}.exe"
        VERBATIM)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc @ONLY)
    # The programs live in other folders: the icon is made by a target of its own here.
    add_custom_target(${program}_ico DEPENDS ${RC_ICON})
    add_dependencies(${program} ${program}_ico)
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${program}.rc
                                TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS ${RC_ICON})
    set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
endforeach()
