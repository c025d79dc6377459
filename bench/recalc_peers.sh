#!/bin/sh
# The Unix side of bench_recalc.exe, which starts it through Wine's start.exe /unix:
#   recalc_peers.sh hyperformula SHEET.TXT BUILD-RUNS CHANGE-RUNS
#   recalc_peers.sh gnumeric DIR PAIRS
# It runs the peer's script (recalc_hyperformula.js by Node, recalc_gnumeric.py by Python) and
# passes on what it prints. HyperFormula is installed with npm, at the version named here, into
# ZT_BENCH_PEERS (/tmp/zt_bench_peers unless set), outside the source tree, the first time it
# is needed; no package file or lock file is written.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
peers=${ZT_BENCH_PEERS:-/tmp/zt_bench_peers}
hyperformula_version=3.5.0
# A program started from Wine may come with a reduced PATH.
PATH=/usr/local/bin:/usr/bin:/bin:$PATH
export PATH

installed_hyperformula() {
  node -p "require('$peers/node_modules/hyperformula/package.json').version" 2>/dev/null || true
}

peer=$1
shift
case "$peer" in
hyperformula)
  if [ "$(installed_hyperformula)" != "$hyperformula_version" ]; then
    mkdir -p "$peers"
    npm install --prefix "$peers" --no-save --no-package-lock --no-audit --no-fund \
      "hyperformula@$hyperformula_version" >&2
  fi
  NODE_PATH="$peers/node_modules" exec node --expose-gc "$here/recalc_hyperformula.js" "$@"
  ;;
gnumeric)
  exec python3 "$here/recalc_gnumeric.py" "$@"
  ;;
*)
  echo "usage: recalc_peers.sh hyperformula|gnumeric ..." >&2
  exit 2
  ;;
esac
