# JUCE comes from Debian's juce-modules-source by default. TQ_JUCE_SOURCE_DIR points the build at a JUCE
# source checkout instead (for instance JUCE 8 on Windows or macOS).

set(TQ_JUCE_SOURCE_DIR "" CACHE PATH "Optional JUCE source checkout to build against")

if(TQ_JUCE_SOURCE_DIR)
    add_subdirectory("${TQ_JUCE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
    # The checkout's project() sets JUCE_VERSION in its own folder's scope only; the build reads it here.
    get_directory_property(JUCE_VERSION DIRECTORY "${TQ_JUCE_SOURCE_DIR}" DEFINITION JUCE_VERSION)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

message(STATUS "Building against JUCE ${JUCE_VERSION}")
set(TQ_JUCE_VERSION "${JUCE_VERSION}" CACHE INTERNAL "The JUCE version this build folder uses")
