#!/usr/bin/env bash
# Runs each libFuzzer target for a fixed time and fails on the first finding.
# Usage: scripts/fuzz.sh SECONDS [BUILD_DIR] [TARGET...]
#   SECONDS    run time of each target
#   BUILD_DIR  a tree configured with -DTOLVEK_FUZZ=ON and clang (default build-fuzz)
#   TARGET     names such as scene or prefab (default: every fuzz_* program of BUILD_DIR)
# Each target starts from the seeds in fuzz/seeds/<name>/, the inputs that once found a fault
# (fuzz/regressions/<name>/) and the sample and fixture files that fuzz/seeds/<name>.list
# names, with the dictionary fuzz/seeds/<name>.dict. What it learns goes to
# BUILD_DIR/corpus/<name>/; a crashing, leaking or hanging input is kept as
# BUILD_DIR/findings/<name>-*.
# Set FUZZ_JOBS to run several targets at once (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:?usage: scripts/fuzz.sh SECONDS [BUILD_DIR] [TARGET...]}
build=${2:-build-fuzz}
shift $(( $# >= 2 ? 2 : 1 ))
case $build in /*) ;; *) build="$root/$build" ;; esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$build"/fuzz/fuzz_*; do
        [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: no fuzz_* programs in $build" >&2
    exit 1
fi

# Inputs longer than this are cut: 64 KiB, unless a target's seeds need more. The skybox seeds
# nest arrays past the JSON toolkit's limit of 262,144 levels, two bytes a level.
max_len_of() {
    case $1 in
        skybox) echo 1048576 ;;
        *) echo 65536 ;;
    esac
}

run_one() {
    local name=$1
    local exe="$build/fuzz/fuzz_$name"
    local corpus="$build/corpus/$name"
    local findings="$build/findings"
    # Scratch files are written and renamed over on every input: keep them in memory when
    # the machine offers a tmpfs, since a disk file system flushes each rename.
    local scratch_root=${FUZZ_SCRATCH:-/dev/shm}
    [ -d "$scratch_root" ] && [ -w "$scratch_root" ] || scratch_root="$build"
    local work="$scratch_root/tolvek-fuzz-$name-$$"
    mkdir -p "$corpus" "$findings"
    # Seeds: the checked-in ones, plus sample and fixture files listed one path per line.
    local seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name")
    # Inputs that once found a fault stay in every run.
    [ -d "fuzz/regressions/$name" ] && seeds+=("$root/fuzz/regressions/$name")
    if [ -f "fuzz/seeds/$name.list" ]; then
        while IFS= read -r line; do
            [ -z "$line" ] && continue
            for f in $line; do
                [ -f "$f" ] && cp -f "$f" "$corpus/seed-$(echo "$f" | tr '/' '_')"
            done
        done < "fuzz/seeds/$name.list"
    fi
    local dict=()
    [ -f "fuzz/seeds/$name.dict" ] && dict=("-dict=$root/fuzz/seeds/$name.dict")
    # The readers resolve their relative paths against the working directory: each target
    # runs in a scratch folder of its own so that what it writes never lands in the tree.
    local rc=0
    rm -rf "$work"
    mkdir -p "$work"
    # Readers that make GL textures need a display and a context. The outer time limit ends a
    # target that hangs outside any one input (libFuzzer's -timeout covers single inputs only).
    local display=()
    case " $DISPLAY_TARGETS " in *" $name "*) display=(xvfb-run -a) ;; esac
    (cd "$work" && ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
        LSAN_OPTIONS="suppressions=$root/fuzz/lsan-suppressions.txt" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        timeout -k 10 $((seconds + 300)) "${display[@]}" "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$name")" \
            -print_final_stats=1 -artifact_prefix="$findings/$name-" "${dict[@]}" \
            "$corpus" "${seeds[@]}") > "$build/fuzz-$name.log" 2>&1 || rc=$?
    rm -rf "$work"
    local execs
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$' || echo 0)
    local rate
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$' || echo 0)
    if [ $rc -ne 0 ]; then
        echo "fuzz_$name: FINDING (exit $rc) after $execs runs; see $build/fuzz-$name.log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$build/fuzz-$name.log" | head -5 || true
        return 1
    fi
    echo "fuzz_$name: clean, $execs runs in ${seconds}s ($rate/s)"
}

# Targets that run under xvfb-run.
DISPLAY_TARGETS="material"
jobs=${FUZZ_JOBS:-1}
status=0
if [ "$jobs" -le 1 ]; then
    for t in "${targets[@]}"; do run_one "$t" || status=1; done
else
    pids=()
    for t in "${targets[@]}"; do
        run_one "$t" &
        pids+=($!)
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    done
    for p in "${pids[@]}"; do wait "$p" || status=1; done
fi
exit $status
