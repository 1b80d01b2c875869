#!/usr/bin/env bash
# vask.exe is one file: it imports DLLs of Windows itself only, none of the
# compiler's (libstdc++, libgcc, libwinpthread), which are linked in.
# Usage: check_imports.sh OBJDUMP VASK_EXE
set -euo pipefail
objdump="$1" exe="$2"
mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ ${#dlls[@]} -gt 0 ] || { echo "check_imports: no import table in $exe" >&2; exit 1; }
bad=0
for dll in "${dlls[@]}"; do
  case "${dll,,}" in
    kernel32.dll | advapi32.dll | msvcrt.dll | ntdll.dll | user32.dll | shell32.dll | bcrypt.dll | ucrtbase.dll | api-ms-win-*.dll)
      echo "system DLL: $dll" ;;
    *)
      echo "not a system DLL: $dll" >&2
      bad=1 ;;
  esac
done
exit "$bad"
