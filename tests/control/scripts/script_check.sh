#!/usr/bin/env bash
# script_check.sh EMULATOR SCRIPT SUMMARY
# Runs a VBScript or JScript with Wine's cscript and requires its summary line: cscript
# ends with 0 and says nothing on a script error, so a script that stopped early fails
# here by the missing line.
set -euo pipefail
emulator=$1 script=$2 summary=$3
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
output=$("$emulator" cscript //nologo "$(windows_path "$script")" 2>&1 | tr -d '\r')
echo "$output"
if ! grep -qxF "$summary" <<<"$output"; then
  echo "expected the summary line: $summary"
  exit 1
fi
