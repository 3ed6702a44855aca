# A cross build finds no packages of the host, but a header-only library of the host serves
# the target as well. Only that library's own folder is put on the include path: the host's
# /usr/include as a whole would hide the target's C library headers.
#   varnholt_host_header_only(<imported target> <folder below include/> <a header in it>)
function(varnholt_host_header_only target folder header)
    find_path(host_${folder}_include ${folder}/${header} PATHS /usr/include /usr/local/include
        NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
    set(staged ${CMAKE_BINARY_DIR}/host-headers/${folder})
    file(MAKE_DIRECTORY ${staged})
    file(CREATE_LINK ${host_${folder}_include}/${folder} ${staged}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} SYSTEM INTERFACE ${staged})
endfunction()
