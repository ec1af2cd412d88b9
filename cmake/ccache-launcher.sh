#!/bin/sh
# Compiler launcher: ccache with the sloppiness settings under which it caches compiles that use the
# tests' precompiled headers.
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime exec ccache "$@"
