# Our own sources get strict warnings; JUCE's module sources, compiled into the same
# targets, keep the framework's own settings (GCC 12 warns inside JUCE).
set(VEXO_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wno-float-conversion)

function(vexo_strict_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VEXO_WARNINGS}")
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
