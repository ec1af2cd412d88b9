#!/usr/bin/env bash
# Builds and runs every test through CTest, stage by stage:
#   format   every source file is formatted as .clang-format says (Debian's clang-format)
#   release  Release build on Debian's JUCE 7: unit, host, conformance and allocation tests
#   asan     the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the suites that race threads (conformance, in-process) under ThreadSanitizer
#   juce8    Release build without LTO against JUCE 8.0.12, unpacked from ../shared/juce into a scratch folder
# TQ_STAGES picks stages (TQ_STAGES="format release"). Without a display the tests run under a virtual X
# server of their own (Xvfb), so the real-window tests run too. Nothing is retried: a test that fails once
# fails its stage.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"
stages="${TQ_STAGES:-format release asan tsan juce8}"
juce8_archive="${TQ_JUCE8_ARCHIVE:-$root/../shared/juce/juce-8.0.12.tar.xz}"
summary=()

xvfb_pid=""
xvfb_dir=""

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    [ -z "$xvfb_dir" ] || rm -rf "$xvfb_dir"
    xvfb_pid=""
    xvfb_dir=""
}
trap stop_xvfb EXIT

# Starts a virtual X server and sets DISPLAY to it. The server picks a free display number itself and
# reports it once it accepts connections (-displayfd), so test runs side by side never race for one. It
# never resets (-noreset): by default Xvfb resets whenever its last client leaves and drops any client
# that connects meanwhile, which the tests, run in parallel, do all the time.
start_xvfb() {
    xvfb_dir="$(mktemp -d)"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 \
        3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
    xvfb_pid=$!

    local deadline=$((SECONDS + 60))
    until [ -s "$xvfb_dir/display" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "the virtual X server did not start:" >&2
            cat "$xvfb_dir/log" >&2
            return 1
        fi
        sleep 0.1
    done

    export DISPLAY=":$(head -n 1 "$xvfb_dir/display")"
}

# ctest for a preset, under a virtual X display of its own when there is no real one.
run_ctest() {
    if [ -n "${DISPLAY:-}" ]; then
        ctest --preset "$@" --parallel "$jobs"
        return
    fi

    start_xvfb
    local status=0
    ctest --preset "$@" --parallel "$jobs" || status=$?
    unset DISPLAY
    stop_xvfb
    return "$status"
}

# Configures and builds one preset: all targets, or the ones given after the preset.
configure_and_build() {
    local preset="$1"
    shift
    cmake --preset "$preset"

    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" --parallel "$jobs" --target "$@"
    else
        cmake --build --preset "$preset" --parallel "$jobs"
    fi
}

stage_format() {
    bash scripts/format.sh --check
}

stage_release() {
    configure_and_build release
    run_ctest release
}

stage_asan() {
    configure_and_build asan
    run_ctest asan
}

stage_tsan() {
    configure_and_build tsan TorvaneQuellosConformanceTests TorvaneQuellosConformanceInProcessTests
    run_ctest tsan --label-regex conformance
}

# JUCE 8 comes as an archive beside the repository. It is unpacked outside the repository, once per
# archive, into a folder named after the archive's size and time that is never changed once it is in place:
# it is unpacked beside it and renamed into place in one step, so test runs side by side never see half of
# one, and a run that finds another got there first drops its own copy.
stage_juce8() {
    if [ ! -f "$juce8_archive" ]; then
        if [ "${CI:-}" = true ]; then
            echo "JUCE 8 archive not found: $juce8_archive" >&2
            return 1
        fi
        echo "skipped: no JUCE 8 archive at $juce8_archive"
        return 0
    fi

    local scratch="${TMPDIR:-/tmp}/torvane-quellos-juce8"
    local unpacked
    unpacked="$scratch/$(stat -c '%s-%Y' "$juce8_archive")"

    if [ ! -d "$unpacked" ]; then
        mkdir -p "$scratch"
        local unpacking
        unpacking="$(mktemp -d "$scratch/unpacking-XXXXXX")"
        tar -xJf "$juce8_archive" -C "$unpacking" || {
            rm -rf "$unpacking"
            return 1
        }
        mv -T "$unpacking" "$unpacked" 2>/dev/null || rm -rf "$unpacking"
    fi

    TQ_JUCE_SOURCE_DIR="$unpacked/juce-8.0.12" configure_and_build juce8
    run_ctest juce8
}

# The JUCE version a build folder was configured with.
juce_version_of() {
    sed -n 's/^TQ_JUCE_VERSION:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null
}

for stage in $stages; do
    echo "=== stage $stage ==="
    start=$SECONDS
    "stage_$stage"
    line="$stage: $((SECONDS - start)) s"
    case "$stage" in
        release) line+=" (JUCE $(juce_version_of build))" ;;
        asan | tsan | juce8) line+=" (JUCE $(juce_version_of "build-$stage"))" ;;
    esac
    echo "=== $line ==="
    summary+=("$line")
done

echo "=== all stages passed ==="
printf '  %s\n' "${summary[@]}"
