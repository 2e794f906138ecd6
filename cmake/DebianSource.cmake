# Debian's source packages that build.sh unpacks under build/_deps (apt-get source names the
# folder after the package and its version).

# Sets var, unless it is set already (-D or an earlier run), to the unpacked source of package
# below build/_deps that holds the folder marker, and keeps it in the cache. Leaves var empty when
# none is there: what a missing source means is the caller's to say.
function(qorvex_debian_source var package marker description)
    if(NOT ${var})
        file(GLOB candidates LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/build/_deps/${package}-*")
        foreach(dir IN LISTS candidates)
            if(IS_DIRECTORY "${dir}/${marker}")
                set(${var} "${dir}")
            endif()
        endforeach()
    endif()
    set(${var} "${${var}}" CACHE PATH "${description}")
    set(${var} "${${var}}" PARENT_SCOPE)
endfunction()
