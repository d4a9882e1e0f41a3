#!/usr/bin/env bash
# Installs the build into a folder of its own (as a package would: DESTDIR, prefix /usr),
# checks that every file is in its place and that the desktop entries and the metainfo pass
# their validators, then runs the installed programs (check-installed.sh).
#   check-install-tree.sh <build folder>
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool for the programs' part).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: check-install-tree.sh <build folder>}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
prefix=$root/usr
status=0
for file in bin/glyvarin bin/fontview share/glyvarin/glyvarin.hlp \
    share/applications/glyvarin.desktop share/applications/fontview.desktop \
    share/metainfo/org.glyvarin.glyvarin.metainfo.xml share/mime/packages/glyvarin-fonts.xml \
    share/icons/hicolor/scalable/apps/glyvarin.svg share/icons/hicolor/48x48/apps/glyvarin.png; do
    if [ ! -f "$prefix/$file" ]; then
        echo "FAIL: $file was not installed" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "ok   every file is in its place"

if command -v desktop-file-validate >/dev/null; then
    for entry in "$prefix"/share/applications/*.desktop; do
        desktop-file-validate "$entry" || { echo "FAIL: $entry" >&2; status=1; }
    done
    echo "ok   desktop-file-validate"
else
    echo "note: desktop-file-validate is not installed (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix"/share/metainfo/*.xml || status=1
    # The component as software centres see it: desktop entry and icon included.
    appstreamcli validate-tree --no-net "$root" || status=1
else
    echo "note: appstreamcli is not installed (appstream)"
fi
[ $status -eq 0 ] || exit 1
"$here/check-installed.sh" "$prefix"
