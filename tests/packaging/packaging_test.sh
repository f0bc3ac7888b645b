#!/usr/bin/env bash
# An installation into a staging folder and the Debian package built from it: the desktop entry,
# the AppStream description and the data file type pass their validators, *.qnd files belong to
# the window program, the package holds every file with dependencies found by dpkg-shlibdeps, and
# it grants the group lp real-time priority in a conffile.
# Usage: packaging_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

id=org.quendra.Quendra
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/stage/usr"
installed=(
  bin/quendra
  bin/quendra-cli
  share/quendra/quendra.hlp
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/icons/hicolor/16x16/apps/$id.png
  share/icons/hicolor/48x48/apps/$id.png
  share/icons/hicolor/256x256/apps/$id.png
  share/man/man1/quendra.1.gz
  share/man/man1/quendra-cli.1.gz
  share/doc/quendra/copyright
  share/doc/quendra/changelog.gz
)
for f in "${installed[@]}"; do [ -f "$usr/$f" ] || fail "not installed: /usr/$f"; done
limits=etc/security/limits.d/95-quendra.conf
[ -f "$work/stage/$limits" ] || fail "not installed: /$limits"
# Its one setting, for pam_limits: the group lp (who may use the port) may use real-time priority.
[ "$(grep -v -e '^#' -e '^$' "$work/stage/$limits")" = "@lp - rtprio 20" ] || fail "/$limits does not grant rtprio 20 to @lp"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null || fail "AppStream metainfo"
xmllint --noout "$usr/share/mime/packages/$id.xml" || fail "MIME XML"

# The MIME database built from the package's type knows *.qnd, and the desktop entry handles it.
mkdir -p "$work/mime/packages"
cp "$usr/share/mime/packages/$id.xml" "$work/mime/packages/"
update-mime-database "$work/mime"
grep -q '^[0-9]*:application/x-quendra-data:\*\.qnd$' "$work/mime/globs2" || fail "*.qnd not in the MIME globs"
grep -q '^[0-9]*:application/x-quendra-sequence:\*\.qseq$' "$work/mime/globs2" || fail "*.qseq not in the MIME globs"
grep -q '^MimeType=application/x-quendra-data;$' "$usr/share/applications/$id.desktop" || fail "no MIME handler"
grep -q '^Exec=quendra %f$' "$usr/share/applications/$id.desktop" || fail "Exec line"
# The running window's class ("Quendra", from the application name) matches the desktop entry.
grep -q '^StartupWMClass=Quendra$' "$usr/share/applications/$id.desktop" || fail "StartupWMClass line"

# The window program answers --version and --help without a display.
for option in --version --help; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/quendra" $option 2>&1) ||
    fail "quendra $option without a display: exit $?: $out"
  grep -q 'Quendra\|quendra' <<<"$out" || fail "quendra $option printed: $out"
done

# PNG icons are pictures of their size; manual pages are readable.
file "$usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q 'PNG image data, 48 x 48' || fail "48x48 icon"
for page in quendra quendra-cli; do
  zcat "$usr/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "manual page $page"
done

# The copyright file is in Debian's machine-readable format, with the licence the metainfo names.
[ "$(head -1 "$usr/share/doc/quendra/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright format"
license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$usr/share/metainfo/$id.metainfo.xml")
grep -q "^License: $license\$" "$usr/share/doc/quendra/copyright" || fail "copyright does not name $license"

# The installed command-line program runs from the staging folder.
"$usr/bin/quendra-cli" --version | grep -q '^quendra-cli ' || fail "installed quendra-cli --version"

# Every option a command takes is in its manual page.
page=$(zcat "$usr/share/man/man1/quendra-cli.1.gz")
for command in run info export peaks compare-traces; do
  options=$("$usr/bin/quendra-cli" $command --help | grep -o -E '^ +(-[a-z], )?--[a-z-]+' | grep -o -E -- '--[a-z-]+' | sort -u)
  [ -n "$options" ] || fail "quendra-cli $command --help lists no option"
  for option in $options; do
    case $option in --help | --help-all) continue ;; esac
    grep -q -F -- "$(sed 's/-/\\-/g' <<<"$option")" <<<"$page" || fail "manual page lacks $command $option"
  done
done

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in "${installed[@]}"; do
  grep -q " \./usr/$f\$" <<<"$listing" || fail "not in the package: /usr/$f"
done
grep -q "^-rw-r--r-- root/root .* \./$limits\$" <<<"$listing" || fail "not in the package as root's 0644 file: /$limits"
dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/conffiles")" = "/$limits" ] || fail "conffiles: $(cat "$work/control/conffiles" 2>&1)"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# Debian's own checks of the package: no error or warning, and the programs built hardened
# (read-only relocations resolved at start, checked string functions).
status=0
tags=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1) || status=$?
[ "$status" -le 2 ] || fail "lintian did not run (exit $status): $tags"
bad=$(grep -E '^(E|W): |^I: .*hardening-' <<<"$tags" || true)
[ -z "$bad" ] || fail "lintian: $bad"
echo "packaging: $(basename "$deb") holds $(wc -l <<<"$listing") entries; Depends: $depends"
