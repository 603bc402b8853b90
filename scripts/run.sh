#!/usr/bin/env bash
# Sets everything up, builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ecocalc
exec build/release/bin/ecocalc "$@"
