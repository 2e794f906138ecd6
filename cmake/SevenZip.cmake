# The 7-Zip engine as a static library, compiled from the file list of its Alone2 bundle.
#
# The list is taken from the bundle's own makefile (a dry run), so the library follows whatever
# the Debian source package ships. The console front end is left out: our runner replaces it.
# The RAR decoders are not in Debian's source; DISABLE_RAR_COMPRESS keeps the RAR handlers.

qorvex_debian_source(SEVENZIP_SOURCE_DIR 7zip CPP/7zip/Bundles/Alone2
    "Unpacked Debian 7zip source package")
if(NOT IS_DIRECTORY "${SEVENZIP_SOURCE_DIR}/CPP/7zip/Bundles/Alone2")
    message(FATAL_ERROR "7-Zip source not found; run ./build.sh, which fetches Debian's source package")
endif()

set(_bundle "${SEVENZIP_SOURCE_DIR}/CPP/7zip/Bundles/Alone2")
execute_process(
    COMMAND make -n -B -f ../../cmpl_gcc.mak DISABLE_RAR_COMPRESS=1
    WORKING_DIRECTORY "${_bundle}"
    OUTPUT_VARIABLE _dry_run
    RESULT_VARIABLE _dry_run_result)
if(NOT _dry_run_result EQUAL 0)
    message(FATAL_ERROR "Could not read the file list of the 7-Zip Alone2 bundle")
endif()

string(REPLACE "\n" ";" _dry_run_lines "${_dry_run}")
set(SEVENZIP_SOURCES "")
foreach(_line IN LISTS _dry_run_lines)
    if(_line MATCHES " -c " AND _line MATCHES "([^ ]+\\.(c|cpp))[ ]*$")
        get_filename_component(_src "${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "${_bundle}")
        if(NOT _src MATCHES "/UI/Console/")
            list(APPEND SEVENZIP_SOURCES "${_src}")
        endif()
    endif()
endforeach()
# The folder tree of an opened archive, which our listing walks, lives with the engine's agent.
list(APPEND SEVENZIP_SOURCES "${SEVENZIP_SOURCE_DIR}/CPP/7zip/UI/Agent/AgentProxy.cpp")
list(LENGTH SEVENZIP_SOURCES _count)
if(_count LESS 250)
    message(FATAL_ERROR "Unexpectedly short 7-Zip file list (${_count} files)")
endif()
message(STATUS "7-Zip engine: ${_count} files from ${SEVENZIP_SOURCE_DIR}")

add_library(sevenzip STATIC ${SEVENZIP_SOURCES})
target_compile_definitions(sevenzip PUBLIC _REENTRANT _FILE_OFFSET_BITS=64 _LARGEFILE_SOURCE)
target_compile_options(sevenzip PRIVATE -w)
target_include_directories(sevenzip SYSTEM PUBLIC "${SEVENZIP_SOURCE_DIR}")
find_package(Threads REQUIRED)
target_link_libraries(sevenzip PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
