#!/bin/sh
# The simulation check split by N, as on a cluster: one run for each N of
# the grid (the N column of the table), on the line narrowed to it (N1 =
# N2 = that N), the rows joined in order under one header, must equal the
# run of the whole grid byte for byte; the same for the target table in
# simulation, whose answer is found for each N alone.
#   split_test.sh PROGRAM LINE [OPTION...]
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "$2" > "$work/design.txt"
shift 2
simulate="--simulate 100 --seed 20261213"
"$program" "$@" $simulate --threads 2 "$work/design.txt" > "$work/whole.csv"
"$program" "$work/design.txt" | sed 1d | cut -d, -f1 | uniq > "$work/sizes"
[ "$(wc -l < "$work/sizes")" -gt 1 ] || { echo "split_test: the grid has one N" >&2; exit 1; }
head -n 1 "$work/whole.csv" > "$work/joined.csv"
while read -r n; do
  awk -v n="$n" 'NR == 1 { $8 = n; $9 = n } 1' "$work/design.txt" |
    "$program" "$@" $simulate --threads 1 > "$work/part.csv"
  tail -n +2 "$work/part.csv" >> "$work/joined.csv"
done < "$work/sizes"
cmp "$work/whole.csv" "$work/joined.csv"
