#!/usr/bin/env bash
# Every source file of the project says its licence in its header comment, as an SPDX line.
# spdx_test.sh SOURCE_DIR
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
source=$1
cd "$source"
missing=$(find . \( -path ./build -o -path ./out -o -path ./.git -o -path ./fuzz/seeds -o -path ./tests/data \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.inc' -o -name '*.cs' -o -name '*.pas' \
    -o -name '*.bas' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' -o -name CMakeLists.txt \
    -o -path ./dev -o -path ./.ci/run -o -path ./bench/run -o -path ./tests/wine-run -o -path ./tests/support/zxing-read \) \
    -print | while read -r file; do
    head -n 20 "$file" | grep -q 'SPDX-License-Identifier: Apache-2.0' || echo "$file"
done)
[ -z "$missing" ] || { echo "spdx_test: no SPDX line in:" $missing >&2; exit 1; }
echo "every source file says its licence"
