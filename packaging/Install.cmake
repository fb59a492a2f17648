# The install folder is portable: both programs side by side (their settings files and the
# autosave file live beside them), with the Qt libraries, plugins and translations they load.
# qt.conf and an RPATH relative to the executables make them find all of it wherever the
# folder is moved.
option(TABLIVO_BUNDLE_QT "Copy the Qt run-time into the install folder" ON)

install(TARGETS Tablivo Plivex RUNTIME DESTINATION .)

if(TABLIVO_BUNDLE_QT)
    # DT_RPATH rather than DT_RUNPATH: it is searched for the libraries of dlopened plugins too
    # and before LD_LIBRARY_PATH, so the folder's own Qt always wins.
    set_target_properties(Tablivo Plivex PROPERTIES INSTALL_RPATH "$ORIGIN/lib")
    foreach(program Tablivo Plivex)
        target_link_options(${program} PRIVATE -Wl,--disable-new-dtags)
    endforeach()

    install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION .)

    find_program(TABLIVO_QTPATHS NAMES qtpaths6 qtpaths HINTS /usr/lib/qt6/bin REQUIRED)
    foreach(kind PLUGINS TRANSLATIONS)
        execute_process(COMMAND ${TABLIVO_QTPATHS} --query QT_INSTALL_${kind}
                        OUTPUT_VARIABLE qt_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()

    # Display (X11, and the offscreen platform for headless checks), the JPEG pictures of the
    # windows, and keyboard input methods.
    set(bundle_modules
        platforms/libqxcb.so platforms/libqoffscreen.so
        xcbglintegrations/libqxcb-glx-integration.so xcbglintegrations/libqxcb-egl-integration.so
        imageformats/libqjpeg.so
        platforminputcontexts/libcomposeplatforminputcontextplugin.so
        platforminputcontexts/libibusplatforminputcontextplugin.so)
    list(TRANSFORM bundle_modules PREPEND plugins/)
    foreach(module IN LISTS bundle_modules)
        string(REGEX REPLACE "^plugins/" "${qt_PLUGINS}/" source "${module}")
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "Qt plugin ${source} not found")
        endif()
        get_filename_component(destination "${module}" DIRECTORY)
        install(FILES "${source}" DESTINATION "${destination}")
    endforeach()

    # Qt's own Russian texts (standard dialogs and buttons).
    install(FILES "${qt_TRANSLATIONS}/qtbase_ru.qm" DESTINATION translations)

    install(CODE "set(bundle_executables \"$<TARGET_FILE_NAME:Tablivo>;$<TARGET_FILE_NAME:Plivex>\")
                  set(bundle_modules \"${bundle_modules}\")")
    install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/BundleRuntime.cmake)
endif()

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME Tablivo)
set(CPACK_PACKAGE_VENDOR "SVTL")
set(CPACK_PACKAGE_VERSION ${TABLIVO_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Results table and tour-to-text converter for team quiz tournaments")
set(CPACK_PACKAGE_FILE_NAME
    "Tablivo-${TABLIVO_VERSION}-Plivex-${PLIVEX_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
include(CPack)
