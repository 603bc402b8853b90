#!/usr/bin/env bash
# Formats every C and C++ file git tracks with the project's .clang-format;
# with --check, changes nothing and fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "formatting checked: ${#files[@]} files"
else
  clang-format -i "${files[@]}"
fi
