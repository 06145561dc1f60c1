#!/bin/sh
# Checks the source tree's layering rules:
#  1. nothing outside the application (src/, its tests, the benchmarks, the
#     command-line tool in cli/, the agent in agent/ and their tests)
#     includes a header of src/;
#  2. no two classes include each other (a class is a header and its source:
#     a.h or a.cpp including b.h while b.h or b.cpp includes a.h);
#  3. the program command names stand as literals in the command table only
#     (translations and documents aside).
# Usage: layering.sh <source tree>
set -u
ROOT="$1"
cd "$ROOT" || exit 2
EDGES=$(mktemp)
trap 'rm -f "$EDGES"' EXIT

SOURCES=$(find src cli agent controller simulator tools fuzz tests bench \( -name '*.h' -o -name '*.cpp' \) | sort)

# Every quoted include as "file header-base-name", one a line.
awk '/^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header); sub(/".*$/, "", header); sub(/.*\//, "", header)
    print FILENAME, header
}' $SOURCES > "$EDGES"

awk -v sources="$SOURCES" '
BEGIN {
    n = split(sources, files, "\n")
    for (i = 1; i <= n; i++) {
        name = files[i]; sub(/.*\//, "", name)
        byName[name] = byName[name] " " files[i]
        present[files[i]] = 1
    }
}
function unit(path) { sub(/\.(h|cpp)$/, "", path); return path }
{
    file = $1; header = $2
    dir = file; sub(/\/[^\/]*$/, "", dir)
    # 1. A header of src/ reached from outside the application.
    if (file !~ /^(src|cli|agent|tests\/app|tests\/core|tests\/cli|tests\/agent|bench)\// && ("src/" header) in present && !((dir "/" header) in present))
        print "FAIL: " file " includes " header " of the application"
    # 2. The class-level edges.
    m = split(byName[header], targets, " ")
    for (j = 1; j <= m; j++) {
        from = unit(file); to = unit(targets[j])
        if (from != to)
            depends[from, to] = 1
    }
}
END {
    for (pair in depends) {
        split(pair, ends, SUBSEP)
        if ((ends[2], ends[1]) in depends && ends[1] < ends[2])
            print "FAIL: " ends[1] " and " ends[2] " include each other"
    }
}' "$EDGES" > "$EDGES.out"

# 3. Command names: every name the table marks for translation.
TABLE=controller/program/programcommands.h
NAMES=$(sed -n 's/.*QT_TRANSLATE_NOOP("QObject", "\([^"]*\)").*/\1/p' "$TABLE")
[ -n "$NAMES" ] || echo "FAIL: no command names found in $TABLE" >> "$EDGES.out"
echo "$NAMES" | sed 's/.*/"&"/' > "$EDGES.names"
grep -HoF -f "$EDGES.names" $SOURCES | grep -v "^$TABLE:" |
    sed 's/^\([^:]*\):\(.*\)$/FAIL: \1 spells the command name \2/' >> "$EDGES.out"
rm -f "$EDGES.names"

if [ -s "$EDGES.out" ]; then
    cat "$EDGES.out"
    echo "$(wc -l < "$EDGES.out") layering finding(s)"
    rm -f "$EDGES.out"
    exit 1
fi
rm -f "$EDGES.out"
echo "layering rules hold"
