# The plug-in: the framework's shared-code target (Vexo1) that every format links. It holds none
# of our sources: it links the editor's level, which brings every level below it, and the
# framework, compiled once (vexo_framework, below) for the plug-in, the tools and the tests alike.
# LV2 is our own wrapper (lv2/), not the framework's.
set(VEXO_FORMATS VST3 Standalone)
if(APPLE)
    set(VEXO_FORMATS AU VST3 Standalone)
endif()

juce_add_plugin(Vexo1
    COMPANY_NAME "${VEXO_COMPANY_NAME}"
    COMPANY_WEBSITE "${VEXO_VENDOR_SITE}"
    PRODUCT_NAME "${VEXO_PRODUCT_NAME}"
    VERSION "${VEXO_VERSION}"
    BUNDLE_ID "${VEXO_BUNDLE_ID}"
    PLUGIN_MANUFACTURER_CODE "${VEXO_MANUFACTURER_CODE}"
    PLUGIN_CODE "${VEXO_PLUGIN_CODE}"
    AU_EXPORT_PREFIX "${VEXO_AU_EXPORT_PREFIX}"
    FORMATS ${VEXO_FORMATS}
    NEEDS_CURL ${VEXO_UPDATE_CHECK}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Filter
    AU_MAIN_TYPE kAudioUnitType_Effect)

target_compile_definitions(Vexo1
    PUBLIC
        JUCE_WEB_BROWSER=0
        # Without the update check nothing downloads: the build links no HTTP library.
        JUCE_USE_CURL=$<BOOL:${VEXO_UPDATE_CHECK}>
        # The Standalone speaks JACK beside ALSA (libjack is opened at run time when present).
        JUCE_JACK=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        # Debian strips JUCE's bundled codecs: FLAC comes from the system, Ogg is not needed.
        JUCE_USE_FLAC=1
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0)

# Name, version and vendor for the code, from the build settings (one source).
list(JOIN VEXO_DOWNLOAD_HOSTS "," VEXO_DOWNLOAD_HOSTS_TEXT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductInfo.h.in ${CMAKE_BINARY_DIR}/generated/ProductInfo.h @ONLY)
add_library(vexo_product_info INTERFACE)
target_include_directories(vexo_product_info INTERFACE ${CMAKE_BINARY_DIR}/generated)

#===================================================================================================
# The framework, compiled once: every module the plug-in, its tools and its tests use, in two
# static libraries. vexo_framework_core holds the modules without a GUI (core, events, data
# structures), all a headless binary needs; vexo_framework holds the rest and links it. Both are
# compiled with the plug-in's own definitions, so the plug-in sees the framework exactly as when
# the modules were compiled into its shared code, with the hosting formats on for vexo1-host and
# the bundle tests, and with the synchronous message loop that the tests and galleries drive by
# hand (the plug-in's code calls only the asynchronous forms).
#
# A module's sources travel with its CMake target and are compiled by whatever links it. Every
# module the framework holds has its sources taken off its target here and compiled into one of
# the two libraries instead, so linking a module (for its include paths, definitions and system
# libraries) compiles nothing: not in the plug-in's shared code, which JUCE 8 links to the whole
# plug-in client module and all it depends on, nor in a tool or a test. Only the plug-in client's
# own sources (the format wrappers) stay on their targets, for the formats to compile.
# Everything links vexo_juce (or vexo_juce_core), which hands on only the include paths and
# definitions. tests/build/check_framework_compiled_once.sh checks the build rules for it.
get_target_property(VEXO_PLUGIN_DEFINITIONS Vexo1 COMPILE_DEFINITIONS)
set(VEXO_FRAMEWORK_DEFINITIONS
    ${VEXO_PLUGIN_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Takes the compiled sources off these modules' targets and puts them in the variable.
function(vexo_take_module_sources variable)
    set(sources)
    foreach(module IN LISTS ARGN)
        get_target_property(module_sources ${module} INTERFACE_SOURCES)
        if(module_sources)
            list(FILTER module_sources INCLUDE REGEX "\\.(cpp|c|mm)$")
            list(APPEND sources ${module_sources})
        endif()
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "")
    endforeach()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# The GUI modules, the longest to compile first.
set(VEXO_FRAMEWORK_GUI_MODULES
    juce_gui_basics juce_audio_processors juce_graphics juce_dsp juce_audio_basics juce_gui_extra
    juce_audio_utils juce_audio_devices juce_audio_formats)
vexo_take_module_sources(VEXO_FRAMEWORK_CORE_SOURCES juce_core)
vexo_take_module_sources(VEXO_FRAMEWORK_EVENTS_SOURCES juce_events juce_data_structures)
vexo_take_module_sources(VEXO_FRAMEWORK_GUI_SOURCES ${VEXO_FRAMEWORK_GUI_MODULES})

# Defined first, so that its long sources are the first the build starts.
add_library(vexo_framework STATIC ${VEXO_FRAMEWORK_GUI_SOURCES})
target_compile_definitions(vexo_framework PUBLIC ${VEXO_FRAMEWORK_DEFINITIONS})
target_link_libraries(vexo_framework
    PUBLIC
        vexo_framework_core
        PkgConfig::FLAC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_recommended_config_flags)
vexo_export_juce_usage(vexo_framework vexo_juce)

# The network switch (JUCE_USE_CURL) reaches juce_core's sources alone: the events and the data
# structures are compiled once, without it, and go into both builds of the core modules below.
set(VEXO_HEADLESS_DEFINITIONS ${VEXO_FRAMEWORK_DEFINITIONS})
list(FILTER VEXO_HEADLESS_DEFINITIONS EXCLUDE REGEX "^JUCE_USE_CURL=")
add_library(vexo_framework_events OBJECT ${VEXO_FRAMEWORK_EVENTS_SOURCES})
target_compile_definitions(vexo_framework_events PRIVATE ${VEXO_HEADLESS_DEFINITIONS})
target_link_libraries(vexo_framework_events
    PRIVATE
        juce::juce_data_structures
        juce::juce_recommended_config_flags)

add_library(vexo_framework_core STATIC ${VEXO_FRAMEWORK_CORE_SOURCES} $<TARGET_OBJECTS:vexo_framework_events>)
# What differs between the two framework versions (framework/FrameworkVersion.h), for everything
# that builds on the framework.
vexo_layer_view(vexo_framework_core framework)
target_compile_definitions(vexo_framework_core PUBLIC ${VEXO_FRAMEWORK_DEFINITIONS})
target_link_libraries(vexo_framework_core
    PUBLIC
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
    PRIVATE
        juce::juce_data_structures
        juce::juce_recommended_config_flags)
vexo_export_juce_usage(vexo_framework_core vexo_juce_core)

# juce_core a second time, without the network code, for the headless LV2 plug-in: a DSP binary
# that a pedalboard or an embedded host loads should link no HTTP library (the GUI binaries need
# it for the update check). Code on the levels without a GUI compiles against
# vexo_juce_core_headers and is linked with whichever of the two its binary takes.
add_library(vexo_framework_headless STATIC ${VEXO_FRAMEWORK_CORE_SOURCES} $<TARGET_OBJECTS:vexo_framework_events>)
target_compile_definitions(vexo_framework_headless PUBLIC ${VEXO_HEADLESS_DEFINITIONS} JUCE_USE_CURL=0)
target_link_libraries(vexo_framework_headless
    PRIVATE
        juce::juce_data_structures
        juce::juce_recommended_config_flags)
vexo_export_juce_usage(vexo_framework_headless vexo_juce_headless)

add_library(vexo_juce_core_headers INTERFACE)
target_include_directories(vexo_juce_core_headers INTERFACE $<TARGET_PROPERTY:vexo_framework_core,INCLUDE_DIRECTORIES>)
# Without the network switch: the binary's own framework build brings it.
target_compile_definitions(vexo_juce_core_headers INTERFACE
    $<FILTER:$<TARGET_PROPERTY:vexo_framework_core,COMPILE_DEFINITIONS>,EXCLUDE,^JUCE_USE_CURL=>)

# Under JUCE 8 nothing else is left for the shared code to compile, and a library needs a source.
file(WRITE ${CMAKE_BINARY_DIR}/generated/Vexo1SharedCode.cpp "// The plug-in's shared code is the libraries it links.\n")
target_sources(Vexo1 PRIVATE ${CMAKE_BINARY_DIR}/generated/Vexo1SharedCode.cpp)
target_link_libraries(Vexo1
    PRIVATE
        vexo_juce
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)


# Where the built bundles land, for the scripts: build/bundles.env, one NAME=path line each.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bundles.env CONTENT
"VEXO_VST3=$<GENEX_EVAL:$<TARGET_PROPERTY:Vexo1_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>
VEXO_LV2=$<TARGET_PROPERTY:vexo_lv2,VEXO_LV2_BUNDLE_DIR>
VEXO_STANDALONE=$<GENEX_EVAL:$<TARGET_PROPERTY:Vexo1_Standalone,JUCE_PLUGIN_ARTEFACT_FILE>>
VEXO_LV2_URI=${VEXO_LV2_URI}
")

# Call once the levels exist: the plug-in is the editor's level and everything below it, and each
# format compiles its wrapper with the framework's definitions (the VST3 wrapper, for one, must
# know that the framework already holds the VST3 SDK's implementation).
function(vexo_finish_plugin)
    target_link_libraries(Vexo1 PRIVATE vexo_editor)
    foreach(format IN LISTS VEXO_FORMATS)
        if(TARGET Vexo1_${format})
            target_link_libraries(Vexo1_${format} PRIVATE vexo_juce)
            # A sanitized plug-in cannot be linked as a self-contained object.
            vexo_release_only(Vexo1_${format})
        endif()
    endforeach()

endfunction()
