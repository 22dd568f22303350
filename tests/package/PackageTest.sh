#!/usr/bin/env bash
# The .deb of this build: packs the build folder with cpack (no separate
# build), unpacks the package into a temporary root with dpkg-deb and starts
# both programs from there with LD_LIBRARY_PATH unset, so that only their
# RUNPATH can find QZLinkwell4 - and it must find the unpacked copy, not the
# one in the build folder.
#
#   PackageTest.sh CPACK BUILD_DIR VERSION MAN_PAGES(ON|OFF)
set -euo pipefail
cpack=$1 build=$2 version=$3 man_pages=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything started here (cpack runs the programs for their man pages) gets
# folders of its own and no display.
run() {
  env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
      XDG_CONFIG_HOME="$work/config" HOME="$work/home" "$@"
}
mkdir -m 700 "$work/runtime" "$work/config" "$work/home"

# gzip instead of xz: the contents are the same, the test is quicker.
run "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

# The control file: the dependencies dpkg-shlibdeps found.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6core6 libc6 libqt6sql6-sqlite; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
programs=$(cd "$root/usr/bin" && ls | tr '\n' ' ')
[ "$programs" = "MorvikSupervisor broadcaster-sim " ] || fail "usr/bin holds: $programs"
files=(usr/share/doc/morvik-supervisor/copyright usr/share/doc/morvik-supervisor/changelog.gz
       usr/share/doc/morvik-supervisor/guide/en.md usr/share/doc/morvik-supervisor/guide/es.md
       usr/share/applications/com.qzl.MorvikSupervisor.desktop
       usr/share/metainfo/com.qzl.MorvikSupervisor.metainfo.xml
       usr/share/icons/hicolor/scalable/apps/com.qzl.MorvikSupervisor.svg)
if [ "$man_pages" = ON ]; then
  files+=(usr/share/man/man1/MorvikSupervisor.1.gz usr/share/man/man1/broadcaster-sim.1.gz)
fi
for f in "${files[@]}"; do
  [ -s "$root/$f" ] || fail "the package has no $f"
done
if [ "$man_pages" = ON ]; then
  zcat "$root/usr/share/man/man1/MorvikSupervisor.1.gz" | grep -q -- 'server' \
    || fail "the console's man page does not describe --server"
fi
if find "$root" -name 'test_*' -o -name 'bench_*' -o -name 'fuzz_*' -o -name '*.a' | grep -q .; then
  fail "tests, benchmarks or static libraries were packaged: $(find "$root" -name 'test_*' -o -name 'bench_*' -o -name 'fuzz_*' -o -name '*.a')"
fi

for program in MorvikSupervisor broadcaster-sim; do
  resolved=$(run ldd "$root/usr/bin/$program" | sed -n 's/.*libQZLinkwell4\.so => \([^ ]*\).*/\1/p')
  case "$resolved" in
    "$root"/*) ;;
    *) fail "$program finds QZLinkwell4 at '$resolved', not in the unpacked package" ;;
  esac
done

# The fonts the console falls back to.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q '\bfonts-liberation2\b' <<<"$recommends" || fail "Recommends lacks fonts-liberation2: $recommends"
# One version: the package's, the metadata's newest release, the changelog's
# newest entry and what the programs say.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/com.qzl.MorvikSupervisor.metainfo.xml" \
  || fail "the AppStream metadata has no release $version"
zcat "$root/usr/share/doc/morvik-supervisor/changelog.gz" | head -n 1 | grep -q "^morvik-supervisor ($version) " \
  || fail "the changelog's newest entry is not $version"
head -n 1 "$root/usr/share/doc/morvik-supervisor/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not in the machine-readable format"

# The command line is read before any window system is opened: --help and
# --version work with no display at all (no offscreen platform either).
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH XDG_RUNTIME_DIR="$work/runtime" \
                  XDG_CONFIG_HOME="$work/config" HOME="$work/home" "$@"; }
help=$(nodisplay "$root/usr/bin/MorvikSupervisor" --help) || fail "MorvikSupervisor --help failed without a display"
grep -q -- '--server' <<<"$help" || fail "MorvikSupervisor --help does not show --server: $help"
said=$(nodisplay "$root/usr/bin/MorvikSupervisor" --version) || fail "MorvikSupervisor --version failed without a display"
[[ "$said" == "MorvikSupervisor $version (build "*")" ]] || fail "MorvikSupervisor --version said '$said'"
status=0
error=$(nodisplay "$root/usr/bin/MorvikSupervisor" --no-such-option 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "a usage error ended with status $status, not 2"
[[ "$error" == "MorvikSupervisor: "* ]] || fail "a usage error does not name the program: $error"
if [ "$man_pages" = ON ]; then
  zcat "$root/usr/share/man/man1/MorvikSupervisor.1.gz" | grep -q "MorvikSupervisor $version" \
    || fail "the console's man page does not give version $version"
fi

said=$(run "$root/usr/bin/broadcaster-sim" --version) || fail "broadcaster-sim --version failed"
[ "$said" = "broadcaster-sim $version" ] || fail "broadcaster-sim --version said '$said'"

echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; both programs start from the unpacked package"
