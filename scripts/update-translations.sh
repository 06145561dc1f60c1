#!/bin/sh
# Refreshes both translation sources from the texts in src/, forms/ and the
# program command table (controller/program/):
# texts new in the code or the forms are added as unfinished, texts no longer
# used are dropped, and every existing translation is kept. The sources carry
# no line numbers, so moving code does not change them.
#
# After running it, fill in the Chinese text of every unfinished message in
# resources/translations/TQD2810_Chinese.ts (Qt Linguist, or by hand: write
# the text into <translation> and remove type="unfinished"). The English
# catalogue needs an entry only where the source text would show wrongly;
# its other messages stay unfinished and show their source text.
set -e
cd "$(dirname "$0")/.."
LUPDATE="${LUPDATE:-lupdate}"
for catalogue in Chinese:zh_CN English:en; do
    name="${catalogue%%:*}"
    language="${catalogue##*:}"
    "$LUPDATE" -silent -no-obsolete -locations none -source-language en -target-language "$language" \
        src forms controller/program -ts "resources/translations/TQD2810_$name.ts"
done
echo "unfinished Chinese texts: $(grep -c 'type="unfinished"' resources/translations/TQD2810_Chinese.ts || true)"
