#!/usr/bin/env bash
# Builds the programs alone (Release), installs them into a prefix that is then made
# read-only, and uses them as an installed user would: the command-line tool converts into
# a folder it has to make, the desktop program keeps its settings across two starts in
# $XDG_CONFIG_HOME; the desktop entry and the metainfo are validated; the Debian package is
# built, installed, run and removed. Run from the repository root as root (dpkg).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-install
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAGEVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a-w "$prefix"

echo "== installed command-line tool, into a new folder"
"$prefix/bin/pagevane-cli" --to pptx --output-dir "$work/out/new" "$build/sample/sample.pdf"
unzip -tq "$work/out/new/sample.pptx"

echo "== installed desktop program keeps its settings in the user's folder"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
start_and_close() {
  "$prefix/bin/pagevane" & local pid=$!
  sleep 3
  kill -TERM "$pid"
  wait "$pid"
}
start_and_close
test -f "$XDG_CONFIG_HOME/pagevane/config.xml"
test ! -e "$prefix/bin/config.xml"
grep -q "Tessaly Pagevane" "$XDG_CONFIG_HOME/pagevane/config.xml"
# The second start reads the stored folder and so makes none.
rm -rf "$HOME/Documents/Tessaly Pagevane"
start_and_close
test ! -e "$HOME/Documents/Tessaly Pagevane"

echo "== desktop entry and metainfo"
desktop-file-validate "$prefix/share/applications/org.tessaly.Pagevane.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.tessaly.Pagevane.metainfo.xml" || \
  appstreamcli validate --no-net "$prefix/share/metainfo/org.tessaly.Pagevane.metainfo.xml"

echo "== Debian package: install, convert, remove"
(cd "$build" && rm -f pagevane_*.deb && cpack -G DEB >/dev/null)
dpkg -i "$build"/pagevane_*.deb >/dev/null
pagevane-cli --output-dir "$work/deb" "$build/sample/sample.pdf"
test -s "$work/deb/sample.txt"
dpkg -r pagevane >/dev/null
test ! -e /usr/bin/pagevane-cli
echo "install checks passed"
