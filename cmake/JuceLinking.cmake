# Targets that link a static library holding compiled JUCE modules (the plug-in's shared code, or the
# hosting kit) need that library's include folders and definitions without compiling JUCE a second time.

function(tq_use_juce_library consumer library)
    target_link_libraries(${consumer} PRIVATE ${library})
    target_include_directories(${consumer} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${consumer} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
endfunction()
