#!/usr/bin/env bash
# Runs a program on a display and a session bus of its own: a session bus from dbus-run-session,
# on which the accessibility bus starts when asked for, and a fresh Xvfb, which picks a free
# display number itself (-displayfd), so that parallel runs never race for one.
set -euo pipefail
if [ -z "${LUMETRA_BUS_PROPRE:-}" ]; then
  export LUMETRA_BUS_PROPRE=1
  exec dbus-run-session -- "$0" "$@"
fi
dossier=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$dossier/affichage" 2>"$dossier/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$dossier"' EXIT
for _ in $(seq 1 100); do
  [ -s "$dossier/affichage" ] && break
  sleep 0.1
done
if [ ! -s "$dossier/affichage" ]; then
  echo "Xvfb n'a pas démarré :" >&2
  cat "$dossier/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dossier/affichage")"
set +e
"$@"
code=$?
exit $code
