#!/usr/bin/env bash
# An install over a game directory brings the new display files, bulletin
# and COMPARM.DAT where the sysop kept the ones we shipped, and keeps his
# own; and art/SHIPPED.SUM lists every file as it ships now, so the next
# change of one still knows this version for ours.
#   upgrade_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
status=0
for f in "$src"/art/*.ANS "$src"/art/*.ASC "$src"/art/QZBOL.DAT "$src"/art/COMPARM.DAT; do
  line="$(sha256sum "$f" | cut -c1-64)  $(basename "$f")"
  if ! grep -qxF "$line" "$src/art/SHIPPED.SUM"; then
    echo "art/SHIPPED.SUM lacks the shipped $(basename "$f"): add the line '$line'"
    status=1
  fi
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cmake --install "$build" --prefix "$dir" >/dev/null
# An older shipped main menu (from the history, when there is one), and a
# bulletin of the sysop's own.
now=$(sha256sum "$src/art/BASEBALL.ANS" | cut -c1-64)
older=""
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  for commit in $(git -C "$src" log --format=%H --follow -- art/BASEBALL.ANS); do
    if git -C "$src" show "$commit:art/BASEBALL.ANS" > "$dir/old.ans" 2>/dev/null &&
       [ "$(sha256sum "$dir/old.ans" | cut -c1-64)" != "$now" ]; then
      mv "$dir/old.ans" "$dir/BASEBALL.ANS"
      older=yes
      break
    fi
  done
fi
[ -n "$older" ] || echo "no older BASEBALL.ANS in the history: its replacing is not tried"
printf 'Our own news, not yours.\r\n' > "$dir/QZBOL.DAT"
cmake --install "$build" --prefix "$dir" >/dev/null
if [ -n "$older" ] && ! cmp -s "$dir/BASEBALL.ANS" "$src/art/BASEBALL.ANS"; then
  echo "an older shipped BASEBALL.ANS was not replaced"
  status=1
fi
[ "$(cat "$dir/QZBOL.DAT")" = $'Our own news, not yours.\r' ] ||
  { echo "the sysop's own QZBOL.DAT was written over"; status=1; }
exit $status
