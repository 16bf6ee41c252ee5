#!/usr/bin/env bash
# Command 2: installs what is missing, builds both trees and runs every test,
# native and under Wine, from one CTest; each Wine test starts its own Xvfb
# and Wine prefix, so they run side by side. The double release build
# (label "reproducible") runs only on request: VD_REPRODUCIBLE=1.
set -euo pipefail
source "$(dirname "$0")/env.sh"
start=$(date +%s)
"$VD_ROOT/scripts/build.sh"
built=$(date +%s)
labels=(-LE reproducible)
[ -n "${VD_REPRODUCIBLE:-}" ] && labels=()
status=0
ctest --test-dir "$VD_NATIVE" --output-on-failure -j"${VD_JOBS:-$(nproc)}" "${labels[@]}" || status=$?
echo "test.sh: $(( $(date +%s) - start )) s (build $(( built - start )) s, tests $(( $(date +%s) - built )) s)"
exit "$status"
