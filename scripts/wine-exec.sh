#!/usr/bin/env bash
# Runs a Windows program of the build under the build's Wine prefix and
# passes its exit code on.
set -uo pipefail
source "$(dirname "$0")/env.sh"
wine "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
