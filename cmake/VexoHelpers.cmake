# Our own sources get strict warnings; JUCE's module sources, compiled into the same
# targets, keep the framework's own settings (GCC 12 warns inside JUCE).
set(VEXO_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wno-float-conversion)

function(vexo_strict_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VEXO_WARNINGS}")
endfunction()

# What only the Release tree runs (the formats, the LV2 bundle, the host tool) is built there alone:
# a sanitized tree builds only what its tests run.
function(vexo_release_only)
    if(VEXO_SANITIZE)
        set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
endfunction()

# JUCE modules are interface libraries that carry their sources: linking them PUBLIC would
# compile the framework again in every consumer. Instead the library links them PRIVATE and
# this interface target hands on only its include paths and definitions.
function(vexo_export_juce_usage library interface)
    add_library(${interface} INTERFACE)
    target_link_libraries(${interface} INTERFACE ${library})
    target_include_directories(${interface} INTERFACE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${interface} INTERFACE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
endfunction()

# One include root, the repository's, and layers the build enforces. Each level of the product is
# a static library that sees its own folder and the folders of the levels it links, and nothing
# else: its include path is a folder of links under the build tree holding just those folders, so
# `#include "editor/EditorComponent.h"` from the processor does not compile. The links a level
# declares are the order: engine <- processor <- gui <- hub <- editor.
# A subfolder with a CMakeLists.txt of its own is a level of its own (lv2/ui in lv2): a view of
# the folder around it links that folder's other entries one by one and leaves the level out, so
# `#include "lv2/ui/Lv2Ui.h"` does not compile in lv2.
function(vexo_layer_view target)
    set(view ${CMAKE_BINARY_DIR}/layers/${target})
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view})
    foreach(folder IN LISTS ARGN)
        set(source ${CMAKE_SOURCE_DIR}/${folder})
        file(GLOB levels CONFIGURE_DEPENDS ${source}/*/CMakeLists.txt)
        if(NOT levels)
            get_filename_component(parent ${view}/${folder} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${source} ${view}/${folder} SYMBOLIC)
            continue()
        endif()
        file(MAKE_DIRECTORY ${view}/${folder})
        # Listed again at build time: a file added to the folder configures the tree anew.
        file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
        foreach(entry IN LISTS entries)
            if(NOT EXISTS ${source}/${entry}/CMakeLists.txt)
                file(CREATE_LINK ${source}/${entry} ${view}/${folder}/${entry} SYMBOLIC)
            endif()
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES VEXO_LAYER_FOLDERS "${ARGN}")
    target_include_directories(${target} PUBLIC ${view})
endfunction()

# vexo_add_layer (target folder SOURCES ... [BELOW layers...] [SEES folders...] [LIBRARIES ...])
# SEES: folders whose headers this level includes without linking their library (the LV2 UI sees
# the plug-in's port list, but not its framework build).
function(vexo_add_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;BELOW;SEES;LIBRARIES")
    add_library(${target} STATIC ${arg_SOURCES})
    set(folders ${folder} ${arg_SEES})
    foreach(layer IN LISTS arg_BELOW)
        get_target_property(below ${layer} VEXO_LAYER_FOLDERS)
        list(APPEND folders ${below})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    vexo_layer_view(${target} ${folders})
    target_link_libraries(${target} PUBLIC ${arg_BELOW} ${arg_LIBRARIES})
    vexo_strict_warnings(${arg_SOURCES})
endfunction()

# A level built on the framework: the framework's recommended settings, as the plug-in's own code
# has always been compiled with, and its precompiled headers.
function(vexo_add_framework_layer target folder)
    vexo_add_layer(${ARGV})
    target_link_libraries(${target} PRIVATE juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
    target_link_libraries(${target} PUBLIC vexo_juce)
    vexo_precompile(framework_layer ${target})
endfunction()
