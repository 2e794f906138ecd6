# The application-style fronts over the engine bridge (Qt types, file records).
add_library(qorvex_fronts STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ECompressArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EExtractArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EListArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrontLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListCallBackInterface.cpp
)
target_include_directories(qorvex_fronts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qorvex_fronts PUBLIC qorvex_archive qorvex_browser qorvex_workflows qorvex_platform)
