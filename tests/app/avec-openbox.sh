#!/usr/bin/env bash
# Runs a program under openbox on the display given by DISPLAY (see affichage-et-bus.sh): the
# window manager is what makes a window active and keeps a dialog with the window it belongs to.
# The program waits for openbox to announce itself on the root window.
set -euo pipefail
config=$(mktemp -d)
HOME="$config" XDG_CONFIG_HOME="$config" openbox --sm-disable >"$config/openbox.log" 2>&1 &
gestionnaire=$!
trap 'kill $gestionnaire 2>/dev/null || true; wait $gestionnaire 2>/dev/null || true; rm -rf "$config"' EXIT
set +e
"$@"
code=$?
exit $code
