# Compiler settings shared by every target of the project.

# ccache, through a launcher that sets what it needs to cache compiles with precompiled headers. One
# program, not a command line: the framework's own helper build (JUCE 8) takes the launcher as one path.
find_program(TQ_CCACHE ccache)
if(TQ_CCACHE AND NOT WIN32)
    set(CMAKE_C_COMPILER_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/ccache-launcher.sh")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/ccache-launcher.sh")
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The reverse engine is specified to the last bit of its float arithmetic: the compiler must not fuse
# a multiply and an add into one instruction, which would round differently.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
endif()
