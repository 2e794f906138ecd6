#!/usr/bin/env bash
# Makes this Debian machine ready for Qorvex, builds it, then tests, runs or benchmarks it.
#
#   ./build.sh test [--asan] [-DNAME=VALUE...] [ctest arguments...]   build and run the test suite
#   ./build.sh run [-DNAME=VALUE...] [arguments...]                    build and start the program
#   ./build.sh bench [-DNAME=VALUE...]                                 build and run the benchmarks
#   ./build.sh package [-DNAME=VALUE...]                               build the Debian packages and test them
#   ./build.sh fuzz [SECONDS]                                          build the fuzz targets (clang,
#                                                                      build-fuzz/) and run each
#
# -D options go to CMake; the build folder is configured again whenever they differ from the last
# configuration's or a CMake file is newer than its cache.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")" && pwd)
DEPS="$ROOT/build/_deps"

PACKAGES=(
    build-essential cmake ninja-build pkg-config dpkg-dev
    7zip libarchive-dev clang libclang-rt-14-dev
    libboost-dev libboost-thread-dev
    libgtest-dev libgmock-dev
    zlib1g-dev libssl-dev
    qt6-base-dev qt6-pdf-dev libplist-dev shared-mime-info
    libcpp-httplib-dev libsqlite3-dev libpqxx-dev postgresql wrk
    qt6-l10n-tools qt6-translations-l10n fonts-wqy-microhei
    libsecret-1-dev libsystemd-dev gnome-keyring dbus-daemon dbus-bin
    libqt6svg6 xvfb openbox x11-utils xdotool imagemagick
    python3-nautilus desktop-file-utils xdg-utils libglib2.0-bin bash-completion appstream
)
# Only for `package`: the checker of Debian's packaging rules.
PACKAGE_TOOLS=(lintian)

log() { printf '[build.sh] %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# missing_packages PACKAGE...: those not installed, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
    done
}

# apt-get source needs a deb-src entry for the archive the machine already uses.
has_deb_src() {
    grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

add_deb_src() {
    local f out=/etc/apt/sources.list.d/qorvex-deb-src
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        grep -qE '^Types:.*\bdeb\b' "$f" || continue
        sed -E 's/^Types:.*$/Types: deb-src/' "$f" | as_root tee -a "$out.sources" >/dev/null
        printf '\n' | as_root tee -a "$out.sources" >/dev/null
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' |
            as_root tee -a "$out.list" >/dev/null || true
    done
    log "added deb-src entries for the configured Debian archive"
}

engine_source_dir() {
    local d
    for d in "$DEPS"/7zip-*/; do
        [ -d "$d/CPP/7zip/Bundles/Alone2" ] && { echo "${d%/}"; return 0; }
    done
    return 1
}

# The RAR test archives come from Debian's libarchive source package, as uuencoded files.
libarchive_source_dir() {
    local d
    for d in "$DEPS"/libarchive-*/; do
        [ -d "$d/libarchive/test" ] && { echo "${d%/}"; return 0; }
    done
    return 1
}

fetch_source() {
    local package=$1
    log "fetching Debian's $package source package into build/_deps"
    mkdir -p "$DEPS"
    (cd "$DEPS" && apt-get source -qq "$package" >/dev/null 2>&1) || {
        log "apt-get source $package failed"
        exit 1
    }
}

prepare_machine() {
    local missing need_update=0
    missing=$(missing_packages "${PACKAGES[@]}")
    has_deb_src || { add_deb_src; need_update=1; }
    if ! engine_source_dir >/dev/null && ! apt-cache showsrc 7zip 2>/dev/null | grep -q '^Package:'; then
        need_update=1
    fi
    if ! libarchive_source_dir >/dev/null &&
        ! apt-cache showsrc libarchive 2>/dev/null | grep -q '^Package:'; then
        need_update=1
    fi
    [ -n "$missing" ] && need_update=1
    if [ "$need_update" = 1 ]; then
        log "apt-get update"
        as_root apt-get update -qq
    fi
    if [ -n "$missing" ]; then
        log "installing: $(echo $missing)"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
    fi
    engine_source_dir >/dev/null || fetch_source 7zip
    libarchive_source_dir >/dev/null || fetch_source libarchive
}

# True when DIR must be configured (again) for these cmake options: never configured, configured
# with other options, or a CMake file changed since. The options file is the stamp of the last
# configuration (CMake leaves an unchanged cache untouched).
needs_configure() {
    local dir=$1 stamp=$1/.configure-options newer
    shift
    [ -f "$dir/build.ninja" ] && [ -f "$stamp" ] || return 0
    [ "$(cat "$stamp")" = "$*" ] || return 0
    newer=$(find "$ROOT" \( -path "$ROOT/build" -o -path "$ROOT/build-*" -o -path "$ROOT/.git" \) -prune \
        -o \( -name CMakeLists.txt -o -name '*.cmake' \) -newer "$stamp" -print -quit)
    [ -n "$newer" ]
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    local options=(-DSEVENZIP_SOURCE_DIR="$(engine_source_dir)"
        -DLIBARCHIVE_SOURCE_DIR="$(libarchive_source_dir)" "$@" "${CMAKE_OPTIONS[@]}")
    if needs_configure "$dir" "${options[@]}"; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "${options[@]}"
        printf '%s' "${options[*]}" >"$dir/.configure-options"
    fi
    cmake --build "$dir"
}

build_normal() { configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release; }

build_asan() {
    configure_and_build "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQORVEX_SANITIZE=ON \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
}

# Only the fuzz targets, built by clang with libFuzzer and the sanitizers.
build_fuzz() {
    CC=clang CXX=clang++ configure_and_build "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=Debug \
        -DQORVEX_FUZZ=ON -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
}

# run_fuzzers SECONDS: each target for that long from its own corpus (kept between runs in
# build-fuzz/corpus) and the seeds; a crash, leak or timeout leaves its input in build-fuzz/crashes
# and fails the step.
run_fuzzers() {
    local seconds=$1 dir=$ROOT/build-fuzz failed=0 target seeds
    rm -rf "$dir/seeds"
    "$dir/tests/fuzz/make_fuzz_seeds" "$dir/seeds"
    mkdir -p "$dir/crashes"
    for target in archive:archive batch:batch svrid_frame:frame json:json; do
        seeds=${target#*:}
        target=${target%%:*}
        mkdir -p "$dir/corpus/$target"
        log "fuzz_$target for ${seconds} s"
        "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$dir/crashes/$target-" \
            "$dir/corpus/$target" "$dir/seeds/$seeds" 2>"$dir/fuzz_$target.log" || {
            log "fuzz_$target failed: see $dir/fuzz_$target.log"
            failed=1
        }
        grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)' "$dir/fuzz_$target.log" >&2 || true
    done
    return $failed
}

run_tests() {
    local dir=$1
    shift
    (cd "$dir" && ctest --output-on-failure -j "$(nproc)" "$@")
}

cmd=${1:-}
[ $# -gt 0 ] && shift
ASAN=0
if [ "$cmd" = test ] && [ "${1:-}" = "--asan" ]; then
    ASAN=1
    shift
fi
CMAKE_OPTIONS=()
while [ $# -gt 0 ] && [[ $1 == -D* ]]; do
    CMAKE_OPTIONS+=("$1")
    shift
done
case "$cmd" in
test)
    prepare_machine
    if [ "$ASAN" = 1 ]; then
        build_asan
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
        export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp
        run_tests "$ROOT/build-asan" "$@"
    else
        build_normal
        run_tests "$ROOT/build" "$@"
    fi
    ;;
run)
    prepare_machine
    build_normal
    exec "$ROOT/build/qorvex" "$@"
    ;;
package)
    prepare_machine
    [ -z "$(missing_packages "${PACKAGE_TOOLS[@]}")" ] || as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${PACKAGE_TOOLS[@]}" ||
        log "lintian could not be installed; the packages are checked without it"
    build_normal
    # The metainfo's screenshots, taken of this build, go beside the packages to be published at
    # the addresses the metainfo names: software centres fetch them from there, never from the
    # installed system.
    "$ROOT/tests/desktop/metainfo-screenshots.sh" "$ROOT/build/qorvex" \
        "$ROOT/resources/io.qorvex.Qorvex.metainfo.xml" "$ROOT/build/package/screenshots"
    (cd "$ROOT/build" && cpack -G DEB)
    run_tests "$ROOT/build" -L package
    ls "$ROOT"/build/package/*.deb
    ;;
bench)
    prepare_machine
    build_normal
    for b in "$ROOT"/build/bench/bench_*; do
        [ -x "$b" ] && "$b" "$@"
    done
    ;;
fuzz)
    prepare_machine
    build_fuzz
    run_fuzzers "${1:-30}"
    ;;
*)
    echo "usage: $0 test [--asan] [-DNAME=VALUE...] [ctest arguments...] | run [-DNAME=VALUE...] [arguments...] | bench [-DNAME=VALUE...] | package [-DNAME=VALUE...] | fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
