# The layers of Qorvex, from the ground up: one folder is one library and one layer, and a folder
# may include from and link to only the folders listed before it.
set(QORVEX_LAYERS
    platform
    archive
    reporting
    wire
    browser
    workflows
    service
    fronts
    integration
    shell
    server
    app
)

# The layer index of the folder that holds path (absolute), or -1 outside every layer.
function(qorvex_layer_of path out)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    string(REGEX REPLACE "/.*" "" folder "${relative}")
    list(FIND QORVEX_LAYERS "${folder}" index)
    set(${out} ${index} PARENT_SCOPE)
endfunction()

# Fails the configuration when a library or program of a layer links one of the same or a higher
# layer.
function(qorvex_check_layer_links)
    foreach(layer IN LISTS QORVEX_LAYERS)
        get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}/${layer}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            qorvex_layer_of("${PROJECT_SOURCE_DIR}/${layer}" own)
            get_target_property(links ${target} LINK_LIBRARIES)
            get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
            foreach(link IN LISTS links interface)
                if(NOT TARGET "${link}")
                    continue()
                endif()
                get_target_property(imported ${link} IMPORTED)
                if(imported)
                    continue()
                endif()
                get_target_property(dir ${link} SOURCE_DIR)
                qorvex_layer_of("${dir}" other)
                if(other GREATER_EQUAL own AND NOT dir STREQUAL "${PROJECT_SOURCE_DIR}/${layer}")
                    message(FATAL_ERROR "${target} (${layer}/) links ${link} from a layer above it")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
