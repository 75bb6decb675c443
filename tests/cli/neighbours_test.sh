#!/usr/bin/env bash
# The tool's files and lists against careless and hostile neighbours: standard output by any of
# its names, lists with lone CR line ends, lists confined to an output folder, a list that names
# itself, a file another program keeps locked, a pipe nobody reads, and control bytes in cells.
# neighbours_test.sh TOOL
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
ean=4006381333931
cd "$work"

# The picture on standard output by any name: the report goes to standard error, never into it.
"$tool" svg - $ean >dash.svg 2>/dev/null
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
    "$tool" svg "$name" $ean >named.svg 2>err || fail "$name: $(cat err)"
    cmp -s dash.svg named.svg || fail "$name: $(tail -c 200 named.svg)"
    grep -q "^$name: written (EAN-13)" err || fail "$name: no report on standard error"
done
# In a batch, standard output keeps its summary: a line naming it is refused by any name.
printf 'svg;;%s;/dev/stdout\nsvg;;%s;ok.svg\n' $ean $ean >stdout.txt
status=0; "$tool" batch stdout.txt >out 2>err || status=$?
[ $status -eq 1 ] && [ "$(cat out)" = "batch: 1 written, 1 failed" ] || fail "batch to /dev/stdout: $(cat out)"
grep -q "^line 1: .*standard output takes no picture" err || fail "batch to /dev/stdout: $(cat err)"

# Lone CRs end lines as LF and CRLF do, in any mix; CRs run together before an LF are one end.
printf 'bmp;ean13;%s;cr1.bmp\rbmp;code39;CR2;cr2.bmp\r\r\nbmp;qr;cr3;cr3.bmp\n\rbmp;qr;cr4;cr4.bmp\r\rbmp;foo;x;cr7.bmp' \
    $ean >cr.txt
status=0; "$tool" batch cr.txt >out 2>err || status=$?
grep -qx 'batch: 4 written, 1 failed' out && grep -q "^line 7: cr7.bmp, text \"x\": unknown code 'foo'" err ||
    fail "CR list: $(cat out err)"
[ -f cr1.bmp ] && [ -f cr2.bmp ] && [ -f cr3.bmp ] && [ -f cr4.bmp ] || fail "CR list files: $(ls)"

# --output-dir: every file inside the folder; names and links that lead out are refused with
# their line, nothing outside is written, and what stays inside is written.
mkdir -p box/sub outside
echo victim >outside/victim.txt
ln -s "$work/outside" box/absolute
ln -s ../../outside box/sub/relative
ln -s .. box/sub/up
printf '%s\n' "png;;$ean;../outside/a.png" "png;;$ean;$work/outside/b.png" "png;;$ean;absolute/victim.txt" \
    "png;;$ean;sub/relative/c.png" "png;;$ean;sub/up/absolute/d.png" "png;;$ean;sub/inside.png" \
    "png;;$ean;sub/up/top.png" >confined.txt
status=0; "$tool" batch confined.txt --output-dir box >stdout 2>err || status=$?
[ $status -eq 1 ] && grep -qx 'batch: 2 written, 5 failed' stdout || fail "confined: $(cat stdout err)"
for line in 1 2; do grep -q "^line $line: .*--output-dir takes names inside its folder" err || fail "line $line: $(cat err)"; done
for line in 3 4 5; do grep -q "^line $line: .*not written: the name leads out of the output folder" err || fail "line $line: $(cat err)"; done
[ "$(cat outside/victim.txt)" = victim ] && [ "$(ls outside)" = victim.txt ] || fail "written outside: $(ls outside)"
[ -f box/sub/inside.png ] && [ -f box/top.png ] || fail "inside: $(find box)"
# A missing output folder is made with its parents, in the umask's mode; one that cannot be made
# stops the batch before a line is drawn.
echo "png;;$ean;top.png" >top.txt
status=0; (umask 027 && "$tool" batch top.txt --output-dir made/new >stdout 2>err) || status=$?
[ $status -eq 0 ] && grep -qx 'batch: 1 written, 0 failed' stdout && [ -f made/new/top.png ] ||
    fail "made output folder: $(cat stdout err)"
[ "$(stat -c %a made made/new)" = "$(printf '750\n750')" ] || fail "output folder modes: $(stat -c %a made made/new)"
status=0; "$tool" batch top.txt --output-dir outside/victim.txt/box >stdout 2>err || status=$?
[ $status -eq 1 ] && grep -q "^batch: cannot write into outside/victim.txt/box: Not a directory" err ||
    fail "no output folder: $(cat err)"

# A list never writes itself, by its name, a second name or a link, on one thread or several;
# that reason comes before a bad text's. Its unread lines are drawn.
printf 'bmp;;%s;second.txt\nbmp;;%s;link.txt\nbmp;;12;self.txt\nbmp;;%s;after.bmp\n' $ean $ean $ean >self.txt
ln self.txt second.txt
ln -s self.txt link.txt
cp self.txt self.before
for jobs in 1 2; do
    status=0; "$tool" batch self.txt --jobs $jobs >out 2>err || status=$?
    grep -qx 'batch: 1 written, 3 failed' out && [ "$(grep -c 'the file is the list being read' err)" -eq 3 ] ||
        fail "self list, --jobs $jobs: $(cat out err)"
    cmp -s self.txt self.before && [ -f after.bmp ] || fail "self list changed, --jobs $jobs"
done

# Control bytes of a FORMAT or CODE cell reach the report quoted, never the terminal raw.
printf 'bmp;\033[31mred;%s;x.bmp\n\033]0;x\007;;%s;y.bmp\n' $ean $ean >escapes.txt
"$tool" batch escapes.txt >/dev/null 2>err || true
! grep -q "$(printf '\033')" err && grep -q "unknown code \$'\\\\033\[31mred'" err || fail "escapes: $(cat -v err)"

# A file another program keeps locked: the wait is bounded and says why; a batch waiting on it
# (or on a pipe nobody reads) answers SIGTERM at once, and the file is as it was.
"$tool" bmp locked.bmp $ean >/dev/null
ln locked.bmp locked-too.bmp # two names: rewritten in place, under the writers' lock
cp locked.bmp locked.before
exec 4<locked.bmp
flock -s 4 # held by this shell's open file until it closes it
start=$(date +%s%N)
status=0; "$tool" bmp locked.bmp 12345 --code code39 >/dev/null 2>err || status=$?
waited=$((($(date +%s%N) - start) / 1000000))
[ $status -eq 1 ] && grep -q "another program holds a lock on the file (waited 10 s)" err || fail "lock: $(cat err)"
[ $waited -ge 9000 ] && [ $waited -lt 15000 ] || fail "lock: gave up after $waited ms"
mkfifo unread.bmp
exec 3<>unread.bmp # a reader that never reads
printf 'bmp;;%s;locked.bmp\nbmp;;%s;unread.bmp\n' $ean $ean >waits.txt
for jobs in 1 2; do
    "$tool" batch waits.txt --jobs $jobs --size 4000x4000 >out 2>err &
    pid=$!
    sleep 1
    start=$(date +%s%N)
    kill -TERM $pid
    status=0; wait $pid || status=$?
    took=$((($(date +%s%N) - start) / 1000000))
    [ $status -eq 130 ] && [ $took -lt 1000 ] || fail "SIGTERM with --jobs $jobs: exit $status after $took ms"
    grep -q ', interrupted$' out || fail "SIGTERM: $(cat out)"
done
exec 3<&- 4<&-
cmp -s locked.bmp locked.before || fail "the locked file changed"

# A single picture stops the same way on SIGINT, with the picture in hand given up.
mkfifo slow.svg
exec 3<>slow.svg
"$tool" bmp slow.svg $ean --size 4000x4000 >/dev/null 2>err &
pid=$!
sleep 1
kill -INT $pid
status=0; wait $pid || status=$?
[ $status -eq 130 ] && grep -q "not written: stopped while the pipe or device had not taken the whole picture" err ||
    fail "SIGINT: exit $status, $(cat err)"
exec 3<&-
echo "neighbours: passed"
