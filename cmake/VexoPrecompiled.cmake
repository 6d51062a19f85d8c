# Precompiled framework headers. Most of a source's compile time here is the framework's headers,
# so each family of targets that compile them with the same settings shares one precompiled copy
# (REUSE_FROM), made by a small carrier target of its own: a target builds only the carrier of its
# family, never another target of the family. Code-generation flags must match across a family
# (position-independent code for libraries, executables for programs), and definitions the
# framework's headers read must be the same; the compiler warns (-Winvalid-pch) where they are not.
#
#   framework_layer    the levels on the framework, with its recommended warnings (-Wpedantic
#                      changes the compiler's own definitions)
#   framework_library  other libraries on the framework (the renderer, the hosting, the LV2 UI)
#   framework_program  programs of several sources on the framework (the editor gallery, the
#                      benchmarks; a program of one source gains less than its carrier costs)
#   framework_test     test programs on the framework and GoogleTest
#   test               test programs on GoogleTest alone (the engine's, lilv's): no framework
set(VEXO_PRECOMPILED_FRAMEWORK_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>)

# ccache reuses objects compiled with a precompiled header only with these allowances (the header
# is made during the build, and the compiler reads no macro or time the header could hide).
set(VEXO_CCACHE_SLOPPINESS pch_defines,time_macros,include_file_mtime,include_file_ctime)

function(vexo_precompiled_carrier family)
    set(carrier vexo_precompiled_${family})
    if(TARGET ${carrier})
        return()
    endif()
    if(family STREQUAL "framework_layer")
        set(libraries vexo_juce juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
        set(headers ${VEXO_PRECOMPILED_FRAMEWORK_HEADERS})
        set(program OFF)
    elseif(family STREQUAL "framework_library")
        set(libraries vexo_juce)
        set(headers ${VEXO_PRECOMPILED_FRAMEWORK_HEADERS})
        set(program OFF)
    elseif(family STREQUAL "framework_program")
        set(libraries vexo_juce)
        set(headers ${VEXO_PRECOMPILED_FRAMEWORK_HEADERS})
        set(program ON)
    elseif(family STREQUAL "framework_test")
        set(libraries vexo_juce GTest::gtest)
        set(headers ${VEXO_PRECOMPILED_FRAMEWORK_HEADERS} <gtest/gtest.h>)
        set(program ON)
    elseif(family STREQUAL "test")
        set(libraries GTest::gtest)
        set(headers <gtest/gtest.h>)
        set(program ON)
    else()
        message(FATAL_ERROR "vexo_precompile: no family ${family}")
    endif()
    set(source ${CMAKE_BINARY_DIR}/generated/precompiled/${family}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The carrier of the ${family} family's precompiled headers.\n")
    add_library(${carrier} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${carrier} PRIVATE ${libraries})
    if(program)
        # Compiled as the programs' own sources are.
        set_target_properties(${carrier} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${carrier} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    # clang checks the headers' times against the ones it wrote: a copy from the cache would fail.
    target_compile_options(${carrier} PRIVATE $<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>)
    target_precompile_headers(${carrier} PRIVATE ${headers})
endfunction()

# vexo_precompile(family targets...): the targets compile with the family's precompiled headers.
function(vexo_precompile family)
    vexo_precompiled_carrier(${family})
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM vexo_precompiled_${family})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # What ccache needs of gcc to see the precompiled header when it preprocesses.
            target_compile_options(${target} PRIVATE -fpch-preprocess)
        endif()
    endforeach()
endfunction()
