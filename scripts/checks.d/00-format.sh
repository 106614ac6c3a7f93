#!/usr/bin/env bash
# Every C++ file of ours is clang-format clean.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz tools -name '*.cpp' -o -name '*.h')
[[ ${#files[@]} -eq 0 ]] && exit 0
clang-format --dry-run --Werror "${files[@]}"
