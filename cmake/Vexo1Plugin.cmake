# The plug-in: one shared-code library (Vexo1) that every format, the tests, the benchmarks and
# the tools link, so they all exercise exactly what ships. Declared here, in the top-level scope,
# so that processor/, editor/ and hub/ each add their own sources with target_sources.
set(VEXO_FORMATS VST3 LV2 Standalone)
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
    LV2URI "${VEXO_LV2_URI}"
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
        # Debian's JUCE replaces the LV2 URI with the product name unless this is defined.
        JucePlugin_LV2URI="${VEXO_LV2_URI}"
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

target_include_directories(Vexo1 PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)

target_link_libraries(Vexo1
    PUBLIC
        vexo_engine
        PkgConfig::FLAC
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The LV2 bundle's folder, for the install and the package.
set(VEXO_LV2_BUNDLE_DIR "$<GENEX_EVAL:$<TARGET_PROPERTY:Vexo1_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")

# Where the built bundles land, for the scripts: build/bundles.env, one NAME=path line each.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bundles.env CONTENT
"VEXO_VST3=$<GENEX_EVAL:$<TARGET_PROPERTY:Vexo1_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>
VEXO_LV2=$<GENEX_EVAL:$<TARGET_PROPERTY:Vexo1_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>
VEXO_STANDALONE=$<GENEX_EVAL:$<TARGET_PROPERTY:Vexo1_Standalone,JUCE_PLUGIN_ARTEFACT_FILE>>
VEXO_LV2_URI=${VEXO_LV2_URI}
")

# Our own sources get strict warnings; JUCE's module sources, compiled into the same target,
# keep the framework's settings. Call after every folder has added its sources.
function(vexo_finish_plugin)
    get_target_property(sources Vexo1 SOURCES)
    list(FILTER sources INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/")
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${VEXO_WARNINGS}")
    vexo_export_juce_usage(Vexo1 vexo_shared)

    # The LV2 metadata step (processor/lv2) runs when the bundle links: relink it when the step
    # or its settings change.
    if(TARGET Vexo1_LV2)
        file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/lv2-fixup-settings.txt
            CONTENT "email ${VEXO_VENDOR_EMAIL}\npercent amount\n")
        set_property(TARGET Vexo1_LV2 APPEND PROPERTY LINK_DEPENDS
            $<TARGET_FILE:vexo-lv2-fixup> ${CMAKE_BINARY_DIR}/lv2-fixup-settings.txt)
        add_dependencies(Vexo1_LV2 vexo-lv2-fixup)
        add_custom_command(TARGET Vexo1_LV2 POST_BUILD
            COMMAND vexo-lv2-fixup "$<TARGET_FILE_DIR:Vexo1_LV2>" --email "${VEXO_VENDOR_EMAIL}" --percent amount
            VERBATIM)
    endif()
endfunction()
