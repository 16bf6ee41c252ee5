#!/usr/bin/env bash
# Command 2: installs what is missing, builds both trees and runs every test,
# native and under Wine, from one CTest.
set -euo pipefail
source "$(dirname "$0")/env.sh"
start=$(date +%s)
"$VD_ROOT/scripts/build.sh"
status=0
"$VD_ROOT/scripts/with-display.sh" ctest --test-dir "$VD_NATIVE" --output-on-failure -j"${VD_JOBS:-$(nproc)}" || status=$?
echo "test.sh: $(( $(date +%s) - start )) s"
exit "$status"
