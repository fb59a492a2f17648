# Runs at install time: copies the shared libraries the programs and the bundled Qt plugins load
# into lib/ of the install folder. Only the libraries every desktop has in a version that must
# match its drivers or its C library stay with the system. Install.cmake sets bundle_executables
# and bundle_modules, relative to the folder, just before.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
list(TRANSFORM bundle_executables PREPEND "${root}/" OUTPUT_VARIABLE executables)
list(TRANSFORM bundle_modules PREPEND "${root}/" OUTPUT_VARIABLE modules)

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    MODULES ${modules}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    CONFLICTING_DEPENDENCIES_PREFIX conflicting
    PRE_EXCLUDE_REGEXES
        "^ld-linux" "^libc\\.so" "^libm\\.so" "^libdl\\.so" "^libpthread\\.so" "^librt\\.so"
        "^libresolv\\.so" "^libutil\\.so" "^libgcc_s\\.so" "^libstdc\\+\\+\\.so"
        "^libGL" "^libEGL\\.so" "^libOpenGL\\.so" "^libdrm\\.so" "^libgbm\\.so"
        "^libX11\\.so" "^libX11-xcb\\.so" "^libxcb\\.so" "^libXau\\.so" "^libXdmcp\\.so"
        "^libfontconfig\\.so" "^libfreetype\\.so" "^libexpat\\.so" "^libz\\.so"
        "^lib(a|ub|l|t)san\\.so")
if(unresolved)
    message(FATAL_ERROR "Libraries not found for the install folder: ${unresolved}")
endif()
# On a merged /usr the same library is found under /lib and /usr/lib; any one copy will do.
foreach(name IN LISTS conflicting_FILENAMES)
    list(GET conflicting_${name} 0 first)
    list(APPEND resolved "${first}")
endforeach()
list(REMOVE_DUPLICATES resolved)
foreach(library IN LISTS resolved)
    file(INSTALL DESTINATION "${root}/lib" TYPE SHARED_LIBRARY FOLLOW_SYMLINK_CHAIN
         FILES "${library}")
endforeach()
