#!/usr/bin/env bash
# Every C++ source of the tree is as clang-format (.clang-format) leaves it.
# Debian 12's clang-format 14: another version may format otherwise.
set -euo pipefail
cd "$VD_SOURCE_DIR"
format=$(command -v clang-format-14 || command -v clang-format)
git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
