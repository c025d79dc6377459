#!/usr/bin/env bash
# registration_check.sh EMULATOR register|unregister DLL
# Registers zentab.dll with Wine's regsvr32 in the test prefix (or unregisters it), then
# reads the keys back with Wine's reg (one cmd running registry_keys.cmd): registered,
# the keys and values of registered_keys.txt and the values below; unregistered, none of
# the keys is left.
set -euo pipefail
emulator=$1 mode=$2 dll=$3
here=$(cd "$(dirname "$0")" && pwd)
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

if [ "$mode" = register ]; then
  "$emulator" regsvr32 /s "$(windows_path "$dll")" || { echo "regsvr32 failed: $?"; exit 1; }
else
  "$emulator" regsvr32 /u /s "$(windows_path "$dll")" || { echo "regsvr32 /u failed: $?"; exit 1; }
fi
# cmd ends with the status of its last query, which fails once the keys are gone.
read_keys() {
  output=$("$emulator" cmd /c "$(windows_path "$here/registry_keys.cmd")" 2>/dev/null | tr -d '\r' || true)
  found=$(grep -E ' [01]$' <<<"$output" || true)
}
read_keys
# Once, under a loaded machine, Wine's cmd stopped halfway through the list: a short
# list is read again before it counts as a failure.
if [ "$(wc -l <<<"$found")" != "$(wc -l <"$here/registered_keys.txt")" ]; then
  echo "reg answered $(wc -l <<<"$found") of the keys; reading them again"
  read_keys
fi

status=0
if [ "$mode" = register ]; then
  if ! diff <(cat "$here/registered_keys.txt") <(echo "$found"); then
    echo "the keys differ from registered_keys.txt (< expected, > found)"
    status=1
  fi
  while IFS= read -r value; do
    if ! grep -qE "$value" <<<"$output"; then
      echo "missing value: $value"
      status=1
    fi
  done <<'VALUES'
ThreadingModel +REG_SZ +Apartment
\(Default\) +REG_SZ +131473$
\(Default\) +REG_SZ +HBZT5\.ZtFileSpec\.5$
\(Default\) +REG_SZ +HBZT5\.ZtFileSpec$
\(Default\) +REG_SZ +HBZT5\.ZtBookView\.5$
\(Default\) +REG_SZ +HBZT Object$
VALUES
  [ "$(grep -cE 'ThreadingModel +REG_SZ +Apartment' <<<"$output")" = 2 ] || { echo "threading model missing"; status=1; }
else
  left=$(grep -E ' 0$' <<<"$found" || true)
  if [ -n "$left" ]; then
    echo "keys left after unregistering:"
    echo "$left"
    status=1
  fi
  if [ "$(wc -l <<<"$found")" != "$(wc -l <"$here/registered_keys.txt")" ]; then
    echo "not every key was read; reg said:"
    echo "$output"
    status=1
  fi
fi
[ $status = 0 ] && echo "$mode: every key as expected"
exit $status
