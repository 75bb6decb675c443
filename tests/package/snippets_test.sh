#!/usr/bin/env bash
# The C snippets the README marks (<!-- snippet: windows --> or <!-- snippet: any --> before the
# block) compile as a caller writes them: the snippet's #include lines first, the rest as the body
# of a function, in C and in C++, warnings as errors (only a variable a snippet sets and leaves to
# the caller's own code is allowed to stay unused).
# snippets_test.sh README WORK "KINDS" CC [FLAGS...]
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
readme=$1 work=$2 kinds=$3 cc=$4
shift 4
fail() { echo "snippets_test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
awk -v work="$work" -v kinds=" $kinds " '
    /^<!-- snippet: [a-z]+ -->$/ { kind = $3; next }
    kind != "" && /^```c$/ { if (index(kinds, " " kind " ")) { n++; file = work "/" n ".c"; head = ""; body = "" } else file = ""; next }
    kind != "" && /^```$/ {
        if (file != "") printf "#include \"linora.h\"\n%s\nint snippet(void)\n{\n%s    return 0;\n}\n", head, body > file
        kind = ""; file = ""; next }
    file != "" && /^#include/ { head = head $0 "\n"; next }
    file != "" { body = body "    " $0 "\n" }
' "$readme"
count=$(find "$work" -name '*.c' | wc -l)
[ "$count" -gt 0 ] || fail "no snippet of $kinds in $readme"
for snippet in "$work"/*.c; do
    for language in "-x c -std=c99" "-x c++ -std=c++17"; do
        # shellcheck disable=SC2086 # the language's words are separate arguments
        "$cc" $language -Wall -Wextra -Werror -Wno-unused-variable -Wno-unused-but-set-variable -fsyntax-only \
            "$@" "$snippet" || fail "$(basename "$snippet") ($language): $(cat "$snippet")"
    done
done
echo "README: $count snippets of $kinds compile in C and C++"
