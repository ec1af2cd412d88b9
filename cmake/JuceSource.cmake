# JUCE comes from Debian's juce-modules-source by default. TQ_JUCE_SOURCE_DIR points the build at a JUCE
# source checkout instead (for instance JUCE 8 on Windows or macOS).

set(TQ_JUCE_SOURCE_DIR "" CACHE PATH "Optional JUCE source checkout to build against")

if(TQ_JUCE_SOURCE_DIR)
    add_subdirectory("${TQ_JUCE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

message(STATUS "Building against JUCE ${JUCE_VERSION}")
set(TQ_JUCE_VERSION "${JUCE_VERSION}" CACHE INTERNAL "The JUCE version this build folder uses")
