# TQ_SANITIZE=address,undefined or TQ_SANITIZE=thread builds everything with those sanitizers.
#
# Sanitizer builds compile at -O1 with line tables only: reports keep their files and lines, and the
# framework's large module files compile in less than half the time of -O2 -g. The undefined-behaviour
# checks cover the project's own code; the framework's modules get the other sanitizers only, because
# those checks more than double the time to compile them (see tq_sanitize_own_code_only).

set(TQ_SANITIZE "" CACHE STRING "Comma-separated sanitizers (address,undefined or thread)")

if(TQ_SANITIZE)
    add_compile_options(-fsanitize=${TQ_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -O1 -g1)
    add_link_options(-fsanitize=${TQ_SANITIZE})
endif()

# Leaves the framework's module files that the given targets compile out of the undefined-behaviour
# checks. Called once the targets exist.
function(tq_sanitize_own_code_only)
    if(NOT TQ_SANITIZE MATCHES "undefined")
        return()
    endif()

    file(GLOB framework_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.mm")
    set_source_files_properties(${framework_sources} TARGET_DIRECTORY ${ARGN}
        PROPERTIES COMPILE_OPTIONS "-fno-sanitize=undefined")
endfunction()
