#!/usr/bin/env bash
# The same figures on every platform: the engine built with the software
# extended real on x86 passes every engine suite (the long ones and both
# differential models included), the engine cross-built for 64-bit ARM
# passes its suites under qemu-user, and both give the hardware build's
# batch output byte for byte on ROWS random rows of every sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${ROWS:-200000}
jobs=${JOBS:-$(nproc)}

cmake --preset default >/dev/null
cmake --build --preset default --target ecocalc-cli

cmake --preset portable -DECOCALC_BUILD_DESKTOP=OFF >/dev/null
cmake --build --preset portable
# The software type against the x87 runs in the default build already, and
# so do the include rules, which need the desktop's files in the build.
ctest --preset portable -j "$jobs" -E '^((long\.)?Extended|structure\.)'

cmake --preset arm64 >/dev/null
cmake --build --preset arm64
ctest --preset arm64 -j "$jobs" -LE long

python3 tests/cli/batch_equality.py --rows "$rows" --jobs 4 \
  --cli build/default/bin/ecocalc-cli \
  --cli build/portable/bin/ecocalc-cli \
  --cli "qemu-aarch64 -L /usr/aarch64-linux-gnu build/arm64/bin/ecocalc-cli"
echo "portable and arm64 builds: the same output"
