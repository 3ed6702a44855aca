# Warnings for every target of ours; errors when VARNHOLT_WERROR is on (as in CI).
function(varnholt_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
        -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(VARNHOLT_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
