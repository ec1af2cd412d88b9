# The plug-in's identity, once, for both deliverables: the framework's VST3 and AAX wrappers publish what
# is set here. Hosts store the codes in their projects, so they must never change.

set(TQ_PRODUCT_NAME "Torvane Quellos")
set(TQ_COMPANY_NAME "Belvoria")
set(TQ_MANUFACTURER_CODE Blvr)
set(TQ_PLUGIN_CODE Tqls)
set(TQ_BUNDLE_ID com.belvoria.torvanequellos)

# VST3 everywhere; AAX only where its SDK can be used (Windows, macOS) and has been given.
set(TQ_AAX_SDK_PATH "" CACHE PATH "AAX SDK folder; adds the AAX plug-in on Windows and macOS")
set(TQ_FORMATS VST3)
if(TQ_AAX_SDK_PATH AND (WIN32 OR APPLE))
    juce_set_aax_sdk_path("${TQ_AAX_SDK_PATH}")
    list(APPEND TQ_FORMATS AAX)
elseif(TQ_AAX_SDK_PATH)
    message(STATUS "AAX not built: the AAX SDK builds only on Windows and macOS")
else()
    message(STATUS "AAX not built: set TQ_AAX_SDK_PATH to the AAX SDK on Windows or macOS to add it")
endif()

# AAX category "none" (0). JUCE 8 knows the categories by the AAX SDK's names, AAX_ePlugInCategory_...,
# JUCE 7 only by the older ePlugInCategory_... ones. A name the framework does not know is passed on as it
# is, and JucePlugin_AAXCategory becomes an undeclared name instead of a number.
if(JUCE_VERSION VERSION_GREATER_EQUAL 8)
    set(TQ_AAX_CATEGORY AAX_ePlugInCategory_None)
else()
    set(TQ_AAX_CATEGORY ePlugInCategory_None)
endif()

juce_add_plugin(TorvaneQuellos
    PRODUCT_NAME "${TQ_PRODUCT_NAME}"
    DESCRIPTION "${TQ_PRODUCT_NAME}"
    COMPANY_NAME "${TQ_COMPANY_NAME}"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    BUNDLE_ID ${TQ_BUNDLE_ID}
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE ${TQ_MANUFACTURER_CODE}
    PLUGIN_CODE ${TQ_PLUGIN_CODE}
    FORMATS ${TQ_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Delay
    AAX_CATEGORY ${TQ_AAX_CATEGORY}
    AAX_IDENTIFIER ${TQ_BUNDLE_ID}
    DISABLE_AAX_BYPASS FALSE
    DISABLE_AAX_MULTI_MONO FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# What the plug-in does not need is left out; PUBLIC so that tests compile with the same settings.
target_compile_definitions(TorvaneQuellos
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        # Only adds the framework's modal-loop functions, which the plug-in never calls; the tests use
        # MessageManager::runDispatchLoopUntil to run the message loop.
        JUCE_MODAL_LOOPS_PERMITTED=1)

target_include_directories(TorvaneQuellos PUBLIC "${PROJECT_SOURCE_DIR}")

target_link_libraries(TorvaneQuellos
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

include(Lto)
tq_use_bundle_lto(TorvaneQuellos TorvaneQuellos_VST3 TorvaneQuellos_AAX)
