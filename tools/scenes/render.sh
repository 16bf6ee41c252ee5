#!/usr/bin/env bash
# Renders the photographs with Blender Cycles from the scene scripts beside
# this file, one picture at a time at the lowest CPU priority, and installs
# Blender (Debian's package) when it is missing.
#   render.sh                  all ten at full size into resources/photographs
#   render.sh --preview DIR    all ten at a quarter of the size, few samples, into DIR
#   ... NN [NN...]             only the pictures numbered NN
# VD_RENDER_THREADS=N caps the render threads (all cores by default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

preview=()
out="$root/resources/photographs"
if [ "${1:-}" = "--preview" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [--preview DIR] [NN...]" >&2; exit 2; }
  preview=(--preview)
  out=$2
  shift 2
fi
mkdir -p "$out"

if ! command -v blender >/dev/null; then
  echo "render: installing blender"
  sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  export DEBIAN_FRONTEND=noninteractive
  sudo_ apt-get update -qq
  sudo_ apt-get install -y -qq blender
fi

scenes=()
if [ $# -eq 0 ]; then
  scenes=("$here"/img[0-9][0-9]_*.py)
else
  for n in "$@"; do scenes+=("$here"/img"$n"_*.py); done
fi

total_start=$(date +%s)
for scene in "${scenes[@]}"; do
  [ -f "$scene" ] || { echo "render: no scene $scene" >&2; exit 2; }
  name=$(basename "$scene" .py)
  target="$out/IMG${name:3:2}.png"
  start=$(date +%s)
  log=$(mktemp)
  if ! nice -n 19 blender -b --factory-startup -noaudio -t "${VD_RENDER_THREADS:-0}" -P "$scene" -- --out "$target" "${preview[@]}" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    rm -f "$log"
    echo "render: $name failed" >&2
    exit 1
  fi
  # Blender reports a failed script but still exits 0.
  if grep -q "^Traceback\|Error: " "$log" || [ ! -s "$target" ]; then
    grep -A 20 "^Traceback\|Error: " "$log" >&2 || true
    rm -f "$log"
    echo "render: $name failed" >&2
    exit 1
  fi
  peak=$(grep -o 'Peak [0-9.]*M' "$log" | sort -k2 -t' ' -n | tail -n 1 || true)
  rm -f "$log"
  echo "render: $name -> $target in $(( $(date +%s) - start )) s (${peak:-peak unknown})"
done
echo "render: ${#scenes[@]} pictures in $(( $(date +%s) - total_start )) s"
