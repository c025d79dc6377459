#!/bin/sh
# The Unix side of bench_read_excel5.exe, which starts it through Wine's start.exe /unix:
#   read_peers.sh make DIR ROWS COLUMNS   writes DIR/numbers.xls: a sheet of numbers that
#                                         Gnumeric saves as Excel 5/95 (from a CSV)
#   read_peers.sh xlrd FILE RUNS          reads FILE with xlrd RUNS times (read_xlrd.py)
# and prints what they measure. Python's xlrd and Gnumeric are Debian's (scripts/setup).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# A program started from Wine may come with a reduced PATH.
PATH=/usr/local/bin:/usr/bin:/bin:$PATH
export PATH

peer=$1
shift
case "$peer" in
make)
  dir=$1 rows=$2 columns=$3
  /usr/bin/python3 -c '
import sys
rows, columns = int(sys.argv[1]), int(sys.argv[2])
with open(sys.argv[3], "w") as out:
    for r in range(rows):
        out.write(",".join(repr((r * columns + c) * 0.37 if c % 2 else r * columns + c) for c in range(columns)))
        out.write("\n")
' "$rows" "$columns" "$dir/numbers.csv"
  ssconvert -T Gnumeric_Excel:excel_biff7 "$dir/numbers.csv" "$dir/numbers.xls" >/dev/null 2>&1
  rm -f "$dir/numbers.csv"
  echo "size $(wc -c <"$dir/numbers.xls")"
  ;;
xlrd)
  exec /usr/bin/python3 "$here/read_xlrd.py" "$@"
  ;;
*)
  echo "usage: read_peers.sh make|xlrd ..." >&2
  exit 2
  ;;
esac
