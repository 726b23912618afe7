#!/usr/bin/env bash
# Builds Lumetra and runs every test, once under each locale of LUMETRA_LOCALES: by default C.UTF-8
# and the operators' fr_FR.UTF-8 (scripts/install-deps.sh makes it available), since numbers,
# files and messages must come out right whatever the locale. The build is made once.
# Windows are tested under Qt's offscreen platform: no X server is needed.
# Arguments go to ctest, for example: LUMETRA_LOCALES=fr_FR.UTF-8 ./scripts/test.sh -R Mesure
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
locales=${LUMETRA_LOCALES:-C.UTF-8 fr_FR.UTF-8}

# Installs what is missing (the French locale included), configures and builds.
"$top/scripts/build.sh"

# "fr_FR.UTF-8" and the "fr_FR.utf8" that locale -a lists are one locale.
normale() { tr '[:upper:]' '[:lower:]' <<<"$1" | tr -d -- '-'; }
disponibles=$(locale -a 2>/dev/null | while read -r l; do normale "$l"; done)
for l in $locales; do
  if ! grep -qx -- "$(normale "$l")" <<<"$disponibles"; then
    echo "La locale $l n'est pas installée : lancer scripts/install-deps.sh" >&2
    exit 1
  fi
done

export QT_QPA_PLATFORM=offscreen
# The locale alone decides: no message language left over from the caller's session.
unset LANGUAGE
echecs=()
for l in $locales; do
  echo "=== Tests sous LC_ALL=$l"
  (cd "$top/build" && LC_ALL=$l ctest --output-on-failure -j"$(nproc)" "$@") || echecs+=("$l")
done
if [ ${#echecs[@]} -gt 0 ]; then
  echo "Des tests échouent sous : ${echecs[*]}" >&2
  exit 1
fi
