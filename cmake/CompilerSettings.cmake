# Compiler settings shared by every target of the project.

find_program(TQ_CCACHE ccache)
if(TQ_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${TQ_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${TQ_CCACHE}")
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The reverse engine is specified to the last bit of its float arithmetic: the compiler must not fuse
# a multiply and an add into one instruction, which would round differently.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
endif()
