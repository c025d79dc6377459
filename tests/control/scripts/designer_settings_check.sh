#!/usr/bin/env bash
# designer_settings_check.sh EMULATOR
# Reads the settings the designer's frame wrote when the control's tests closed it for the
# last time (maximised, with the drawing toolbar shown) back with Wine's reg, then removes
# them so that the prefix is as it was.
set -euo pipefail
emulator=$1
key='HKCU\Software\Harbrook\Zentab\Designer\SDI'
output=$("$emulator" reg query "$key" 2>/dev/null | tr -d '\r' || true)
echo "$output"
status=0
for value in 'Maximize +REG_DWORD +0x1' 'StandardToolbar +REG_DWORD +0x1' 'StatusBar +REG_DWORD +0x1' \
             'DrawingToolbar +REG_DWORD +0x1' 'FormulaBar +REG_DWORD +0x1'; do
  if ! grep -qE "^ +$value\$" <<<"$output"; then
    echo "missing value: $value"
    status=1
  fi
done
"$emulator" reg delete "$key" /f >/dev/null 2>&1 || true
exit $status
