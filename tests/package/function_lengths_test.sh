#!/usr/bin/env bash
# Lists every function of the tool and the library longer than 40 lines (signature to closing
# brace) and fails on any not in the allow-list of the library's known long functions
# ("path function-name" lines).
# function_lengths_test.sh SOURCE_DIR [ALLOW_LIST]
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
source=$1
allow=${2:-$source/tests/package/long_functions.txt}
limit=40
cd "$source"

# The house's formatting makes a function easy to see: its signature starts at column 0, its "{"
# stands alone at column 0 on the line after the signature, and its "}" is the next one at column
# 0. Tables open their brace on the line of their "=", so they are no functions here.
long_functions() {
    find tools/cli src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | LC_ALL=C sort |
        while read -r file; do
            awk -v file="$file" -v limit="$limit" '
                function name_of(signature,    head) {
                    head = signature
                    sub(/\(.*/, "", head)
                    sub(/.*[^A-Za-z0-9_:~]/, "", head)
                    return head
                }
                open && !/^\}/ { next }
                /^[A-Za-z_~]/ { start = NR; signature = $0; next }
                /^[ \t]/ && start { signature = signature " " $0; next }
                /^\{[ \t]*$/ {
                    if (start && signature ~ /\(/ && signature !~ /=[^()]*$/) {
                        open = NR
                        name = name_of(signature)
                    }
                    next
                }
                /^\}/ {
                    if (open && NR - start + 1 > limit)
                        printf "%s %s %d\n", file, name, NR - start + 1
                    open = 0
                    start = 0
                    next
                }
                /^$/ || /^\/\// || /^#/ { start = 0 }
            ' "$file"
        done
}

# The tool and the whole-file writer have no long function, listed or not.
allowed() {
    case $1 in
    tools/cli/* | src/platform/posix/whole_files*) return 1 ;;
    esac
    grep -qxF "$1 $2" "$allow" 2>/dev/null
}

found=$(long_functions)
unexpected=$(printf '%s\n' "$found" | awk 'NF' | while read -r path name lines; do
    allowed "$path" "$name" || echo "$path $name ($lines lines)"
done)
# A listed function split since is no longer long: its line may go.
{ grep -v '^#' "$allow" 2>/dev/null || true; } | awk 'NF' | while read -r path name; do
    printf '%s\n' "$found" | grep -q "^$path $name " ||
        echo "function_lengths_test: $path $name is no longer long; its line in the list may go"
done
if [ -n "$unexpected" ]; then
    echo "function_lengths_test: functions over $limit lines (split them into named steps):" >&2
    printf '%s\n' "$unexpected" | sed 's/^/  /' >&2
    exit 1
fi
echo "no function over $limit lines but the $(printf '%s\n' "$found" | awk 'NF' | wc -l) listed"
