#!/bin/sh
# The Debian package as a user gets it: cpack makes it from the build folder; it holds the files
# that cmake --install lays out (the manual page and changelog compressed) and depends on the shared
# libraries that the program links and on the report's font; lintian finds no error or warning in
# it; dpkg installs it into a scratch root; the installed program tells its version and runs a
# headless session on the installed example designs and a report of one of them, and the installed
# manual page, desktop entry and icon are sound.
#
#   package_deb.sh BUILD_DIR WORKDIR
set -u

build=$1
work=$2

say() { echo "package_deb: $*" >&2; }
fail() {
    say "FAILED: $*"
    exit 1
}

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian fakeroot desktop-file-validate rsvg-convert groff; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh test installs it)"
done

rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
set -- "$work"/cpack/zovkcal_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single zovkcal_*.deb in $work/cpack"
deb=$1
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "zovkcal_${version}_${arch}.deb" ] || fail "package file $(basename "$deb") is not zovkcal_${version}_${arch}.deb"
[ "$(dpkg-deb -f "$deb" Package)" = zovkcal ] || fail "the package is not named zovkcal"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"

# The program's shared libraries and the report's font, as the package's dependencies.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libcairo2 libdxflib3 fonts-dejavu-core; do
    case ", $depends," in
    *", $library "* | *", $library,"*) ;;
    *) fail "Depends lacks $library: $depends" ;;
    esac
done

expected="./usr/bin/zovkcal
./usr/share/applications/zovkcal.desktop
./usr/share/doc/zovkcal/README.md
./usr/share/doc/zovkcal/changelog.gz
./usr/share/doc/zovkcal/copyright
./usr/share/doc/zovkcal/examples/lynton.engine
./usr/share/doc/zovkcal/examples/zovkdat
./usr/share/icons/hicolor/scalable/apps/zovkcal.svg
./usr/share/man/man1/zovkcal.1.gz"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$files" = "$expected" ] || fail "the package holds
$files
instead of
$expected"

# lintian, as a packager runs it; its notes are shown, any error or warning fails.
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt" >&2; fail "lintian reports errors or warnings"; }

# Installed into a scratch root with its own dpkg database; the libraries are the host's.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root=fakeroot; fi
$as_root dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg -i into $root failed"; }
dpkg --root="$root" -s zovkcal 2>/dev/null | grep -q '^Status: install ok installed' ||
    fail "dpkg does not list zovkcal as installed in $root"

installed=$root/usr/bin/zovkcal
[ "$("$installed" --version)" = "zovkcal $version" ] || fail "installed zovkcal --version says '$("$installed" --version)', not 'zovkcal $version'"

# A session on the installed examples: design 2 loaded, no changes, ovals at 15, 0 and -15 degrees.
examples=$root/usr/share/doc/zovkcal/examples/zovkdat
cp "$examples" "$work/zovkdat"
printf ' 2\rLNO15\r0\r-15\r99\r ' |
    (cd "$work" && "$installed" --headless --file "$work/zovkdat" --transcript transcript.txt --screenshot screen.png) \
    >"$work/session.out" 2>"$work/session.err" || { cat "$work/session.err" >&2; fail "the headless session did not end normally"; }
title=$(sed -n 18p "$examples")
grep -q " $title\$" "$work/transcript.txt" || fail "the session's table does not show design 2, $title"
# An event row: lead, port opening and cut-off of both ends and the largest die displacement.
rows=$(grep -cE '^50 [0-9]+ 1 +(-?[0-9]+\.[0-9]+ +){6}[0-9]+\.[0-9]+$' "$work/transcript.txt")
[ "$rows" -eq 3 ] || fail "the session drew $rows event rows, not 3"
cmp -s "$examples" "$work/zovkdat" || fail "a session that saved nothing changed the data file"

# The report of the same design from the installed program, on the font the package depends on.
(cd "$work" && "$installed" report --file "$work/zovkdat" --design 2 -o report.pdf) >"$work/report.out" 2>&1 ||
    { cat "$work/report.out" >&2; fail "the installed zovkcal report failed"; }
[ "$(head -c 5 "$work/report.pdf")" = "%PDF-" ] || fail "the installed zovkcal report wrote no PDF"

page=$root/usr/share/man/man1/zovkcal.1.gz
warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "the installed manual page makes groff warn: $warnings"
desktop-file-validate "$root/usr/share/applications/zovkcal.desktop" || fail "the desktop entry is not valid"
grep -qx 'Terminal=true' "$root/usr/share/applications/zovkcal.desktop" || fail "the desktop entry does not ask for a terminal"
rsvg-convert -w 48 -h 48 "$root/usr/share/icons/hicolor/scalable/apps/zovkcal.svg" -o "$work/icon.png" ||
    fail "the icon does not render"

say "$(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB, Depends: $depends"
