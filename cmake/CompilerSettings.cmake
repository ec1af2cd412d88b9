# Compiler settings shared by every target of the project.

# ccache caches compiles that use the tests' precompiled headers only with these sloppiness settings.
find_program(TQ_CCACHE ccache)
if(TQ_CCACHE)
    set(TQ_CCACHE_LAUNCHER "${CMAKE_COMMAND}" -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${TQ_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${TQ_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TQ_CCACHE_LAUNCHER})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The reverse engine is specified to the last bit of its float arithmetic: the compiler must not fuse
# a multiply and an add into one instruction, which would round differently.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
endif()
