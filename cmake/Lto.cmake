# Link-time optimisation pays only for what ships: the plug-in bundles. Everything else that links the
# plug-in's shared code (tests, benchmark, tools) links it without, so a change relinks in seconds.
#
# With GCC the shared code is compiled once into "fat" objects that carry both the optimiser's
# intermediate form and ordinary machine code: the bundles link the former with -flto, the rest the
# latter with -fno-lto. Other compilers cannot make fat objects; there the framework's own LTO flags
# apply to everything that links the shared code, as before.

option(TQ_LTO "Link the plug-in bundles with link-time optimisation in Release builds" ON)

set(TQ_LTO_CONFIG "$<AND:$<BOOL:${TQ_LTO}>,$<CONFIG:Release>>")

# shared_code: the plug-in's shared-code target; formats: its format targets (TorvaneQuellos_VST3, ...).
function(tq_use_bundle_lto shared_code)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${shared_code} PRIVATE "$<${TQ_LTO_CONFIG}:-flto=auto;-ffat-lto-objects>")
        # Evaluated for each target that links the shared code: bundles optimise across it, others not.
        set(bundle "$<BOOL:$<TARGET_PROPERTY:TQ_BUNDLE_LTO>>")
        target_link_options(${shared_code} INTERFACE
            $<${TQ_LTO_CONFIG}:$<IF:${bundle},-flto=auto,-fno-lto>>)

        foreach(format IN LISTS ARGN)
            if(TARGET ${format})
                set_target_properties(${format} PROPERTIES TQ_BUNDLE_LTO ON)
                target_compile_options(${format} PRIVATE $<${TQ_LTO_CONFIG}:-flto=auto>)
            endif()
        endforeach()
    elseif(TQ_LTO)
        target_link_libraries(${shared_code} PUBLIC juce::juce_recommended_lto_flags)
    endif()
endfunction()
