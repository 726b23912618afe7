#!/usr/bin/env bash
# Fuzzes one target of fuzz/ with libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh TARGET [SECONDS]     TARGET: reponses, dispatcher, nombres, ini, fichier, jcamp, macro, or tous
#                                        (every target in turn); SECONDS: 60 by default, per target
#
# Builds with clang in build-fuzz/ (the compiler cache is shared), then runs the target from its
# seed corpus fuzz/corpus/TARGET/ (read only) and its working corpus build-fuzz/corpus/TARGET/
# (kept from one run to the next). An input that crashes, leaks or breaks a property goes to
# build-fuzz/crashes/; copy it into fuzz/corpus/TARGET/ once mended, and the normal test run
# replays it from then on. Prints executions per second and totals at the end of each target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cibles=(reponses dispatcher nombres ini fichier jcamp macro)
# Where each target's program is built: fuzz/, but Mesurion's commands beside their tests.
executable() { if [ "$1" = macro ]; then echo "$build/tests/export/fuzz_macro"; else echo "$build/fuzz/fuzz_$1"; fi; }

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage : scripts/fuzz.sh CIBLE [SECONDES]   (CIBLE : ${cibles[*]} ou tous)" >&2
  exit 2
fi
cible=$1
secondes=${2:-60}
if ! [[ "$secondes" =~ ^[0-9]+$ ]] || [ "$secondes" -lt 1 ]; then
  echo "fuzz.sh : durée incorrecte : $secondes" >&2
  exit 2
fi
if [ "$cible" = tous ]; then
  liste=("${cibles[@]}")
else
  case " ${cibles[*]} " in
    *" $cible "*) liste=("$cible") ;;
    *) echo "fuzz.sh : cible inconnue : $cible (${cibles[*]} ou tous)" >&2; exit 2 ;;
  esac
fi

"$top/scripts/install-deps.sh" --fuzz
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_DIR=${CCACHE_DIR:-/work/.ccache}
build="$top/build-fuzz"
drapeaux="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETRA_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$drapeaux" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target "${liste[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/scripts/lsan.supp}
mkdir -p "$build/crashes"
bilan=()
code=0
for c in "${liste[@]}"; do
  travail="$build/corpus/$c"
  mkdir -p "$travail"
  journal="$build/fuzz-$c.log"
  echo "fuzz.sh : $c pendant $secondes s (journal : $journal)"
  set +e
  "$(executable "$c")" "$travail" "$top/fuzz/corpus/$c" -max_total_time="$secondes" -print_final_stats=1 \
    -max_len=4096 -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$build/crashes/$c-" >"$journal" 2>&1
  statut=$?
  set -e
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -1)
  parseconde=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$journal" | tail -1)
  couverture=$( (grep -o 'cov: [0-9]*' "$journal" || true) | tail -1 | cut -d' ' -f2)
  entrees=$(find "$travail" -type f | wc -l)
  duree=$( (grep -o 'Done [0-9]* runs in [0-9]* second' "$journal" || true) | tail -1 | awk '{print $5}')
  if [ "$statut" -eq 0 ]; then
    issue="rien trouvé"
  else
    code=1
    artefact=$( (grep -o "$build/crashes/$c-[^ ]*" "$journal" || true) | tail -1)
    issue="ÉCHEC (code $statut) : ${artefact:-voir le journal} ; rejouer : $(executable "$c") ${artefact:-FICHIER}"
  fi
  ligne="$c : ${executions:-?} exécutions en ${duree:-?} s (${parseconde:-?} exéc/s), couverture ${couverture:-?} arêtes, corpus de travail $entrees entrées, $issue"
  echo "fuzz.sh : $ligne"
  bilan+=("$ligne")
done
if [ ${#liste[@]} -gt 1 ]; then
  echo "fuzz.sh : bilan"
  printf '  %s\n' "${bilan[@]}"
fi
exit $code
