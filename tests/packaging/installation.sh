#!/usr/bin/env bash
# installation.sh BUILD ID: installs the build tree BUILD in a fresh folder, checks that every
# file of the installation is there and valid, and that the installed lumetra --simulate starts
# the lumetra-sim installed beside it (not one of the build tree).
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
lumetra=
cleanup() {
  if [ -n "$lumetra" ]; then kill "$lumetra" 2>/dev/null || true; wait "$lumetra" 2>/dev/null || true; fi
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "installation : $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/lumetra bin/lumetra-sim \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         share/icons/hicolor/scalable/apps/lumetra.svg share/icons/hicolor/256x256/apps/lumetra.png \
         share/doc/lumetra/README.md share/doc/lumetra/GUIDE.md share/doc/lumetra/PROTOCOLE.md \
         share/doc/lumetra/ARCHITECTURE.md share/doc/lumetra/SIMULATEUR.md; do
  [ -e "$prefix/$f" ] || fail "$f manque"
done
[ -x "$prefix/bin/lumetra" ] && [ -x "$prefix/bin/lumetra-sim" ] || fail "programmes non exécutables"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "metainfo invalide"
# The entry starts a program of the installation, under the icon's name.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line ne désigne pas un programme installé"
[ "$(sed -n 's/^Icon=//p' "$prefix/share/applications/$id.desktop")" = lumetra ] || fail "Icon"
# A PNG's width and height, big-endian, at bytes 16 to 23.
[ "$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/256x256/apps/lumetra.png" | tr -d ' \n')" = 0000010000000100 ] ||
  fail "l'icône PNG n'a pas 256 × 256 px"
"$prefix/bin/lumetra" --version | grep -q '^Lumetra ' || fail "lumetra --version"

# Started from elsewhere, with no hint where lumetra-sim is: the installed one must be found.
# lumetra-sim says on its error output which device it serves once it is up.
mkdir -p "$prefix/home"
fifo="$prefix/erreurs"
mkfifo "$fifo"
(cd "$prefix/home" && exec env -u LUMETRA_SIM HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/home/.config" \
   PATH=/usr/bin:/bin "$prefix/bin/lumetra" --simulate 2>"$fifo" >/dev/null) &
lumetra=$!
exec 3<"$fifo"
ligne=
while IFS= read -r -t 20 ligne <&3; do
  case "$ligne" in "lumetra-sim : "*) break ;; esac
done
case "$ligne" in "lumetra-sim : "*) ;; *) fail "lumetra --simulate n'a pas démarré lumetra-sim" ;; esac
enfant=
for stat in /proc/[0-9]*/stat; do
  read -r pid nom _ parent _ <"$stat" 2>/dev/null || continue
  if [ "$parent" = "$lumetra" ] && [ "$nom" = "(lumetra-sim)" ]; then enfant=$pid; fi
done
[ -n "$enfant" ] || fail "lumetra-sim n'est pas un enfant de lumetra"
[ "$(readlink "/proc/$enfant/exe")" = "$prefix/bin/lumetra-sim" ] ||
  fail "lumetra a démarré $(readlink "/proc/$enfant/exe") au lieu de $prefix/bin/lumetra-sim"
echo "installation complète dans $prefix"
