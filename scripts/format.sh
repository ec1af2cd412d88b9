#!/usr/bin/env bash
# Formats every C++ source of the repository with .clang-format (Debian's clang-format).
# --check changes nothing and fails, listing the files, when any file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

# Tracked files and new ones not yet added (but not ignored ones such as build folders).
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

if [ "${1:-}" = --check ]; then
    clang-format --version
    clang-format --dry-run --Werror "${files[@]}"
    echo "${#files[@]} files formatted as .clang-format says"
else
    clang-format -i "${files[@]}"
fi
