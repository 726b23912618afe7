#!/usr/bin/env bash
# Runs a command on a session bus and an X display of its own: a fresh dbus-daemon
# (dbus-run-session) and an Xvfb server, so that the clipboard crosses processes as on a desktop
# and nothing reaches the desktop's bus or settings. The command's exit status is returned.
set -euo pipefail
dossier=$(mktemp -d "${TMPDIR:-/tmp}/lumetra-bus.XXXXXX")
# Xvfb picks a free display itself and writes its number once it accepts connections.
coproc XVFB { exec Xvfb -displayfd 1 -nolisten tcp -noreset -screen 0 1024x768x24 2>"$dossier/xvfb.log"; }
xpid=$XVFB_PID
fin() {
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  rm -rf "$dossier"
}
trap fin EXIT
if ! read -r -t 20 affichage <&"${XVFB[0]}"; then
  echo "bus-prive.sh : Xvfb n'a pas démarré" >&2
  cat "$dossier/xvfb.log" >&2
  exit 1
fi
mkdir -p "$dossier/config" "$dossier/run"
chmod 700 "$dossier/run"
export DISPLAY=":$affichage" QT_QPA_PLATFORM=xcb LUMETRA_BUS_PRIVE=1
export XDG_CONFIG_HOME="$dossier/config" XDG_RUNTIME_DIR="$dossier/run"
set +e
dbus-run-session -- "$@"
code=$?
set -e
exit $code
