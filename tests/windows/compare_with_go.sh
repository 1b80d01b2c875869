#!/usr/bin/env bash
# End-to-end checks of vask.exe under Wine, with a Go program built for
# Windows (tests/windows/oracle) run under the same Wine as the oracle: the
# program name and arguments that a command line gives, the bytes that reach
# a pipe, the exit statuses, the local time of the header line, and the trees
# that the examples' schemas give.
# Usage: compare_with_go.sh GROUP WINE_RUN WINE_PREFIX VASK_EXE ORACLE_EXE SOURCE_DIR WORK_DIR
#   GROUP: program-name, arguments, pipes, console, exit-status, errors,
#   local-time or examples
set -uo pipefail
group="$1" wine_run="$2" prefix="$3" vask="$4" oracle="$5" source_dir="$6" work="$7"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*" >&2
}
# expect NAME WANT GOT
expect() {
  if [ "$2" = "$3" ]; then pass; else fail "$1"$'\n'"  want: $(printf %q "$2")"$'\n'"  got:  $(printf %q "$3")"; fi
}

wine() { "$wine_run" "$prefix" "$@"; }
hexOf() { printf '%s' "$1" | toHex; }
toHex() { od -An -v -tx1 | tr -d ' \n'; }

# spawn PROGRAM LINE: runs PROGRAM with LINE as its exact Windows command
# line, through the oracle, with its standard output and error in the files
# out and err of the scratch directory; the exit status is the program's.
spawn() { wine "$oracle" spawn "$1" "$(hexOf "$2")" >"$scratch/out" 2>"$scratch/err"; }
# goArgs LINE: os.Args of a Go program started with LINE, one per line.
goArgs() { wine "$oracle" spawnargs "$oracle" "$(hexOf "$1")"; }

scratch="$(mktemp -d "$work/run.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

case "$group" in
  program-name)
    # "Usage of ARGV0:" shows os.Args[0] as Go splits it from the command
    # line: the word as typed, full path or not.
    words=(vask 'vask.exe' '"C:\Program Files\vask\vask.exe"' 'C:\tools\vask.exe' 'sub\"q"uo"ted\vask'
      '"a b"c' 'a\\\"b' '"" ' $'v\u00e1sk' '\\server\share\vask.exe' '"C:\trailing slash\\"')
    for word in "${words[@]}"; do
      line="$word -h"
      argv0="$(goArgs "$line" | head -n 1)"
      spawn "$vask" "$line"
      status=$?
      expect "status of $line" 0 "$status"
      expect "usage line of $line" "Usage of $argv0:" "$(head -n 1 "$scratch/err")"
    done
    ;;

  arguments)
    # An unknown flag is quoted back whole, so the error shows the argument as
    # vask received it; Go's os.Args[1] for the same line is the reference.
    tails=('-zplain' '-z"quoted words"' '-zA\"B' '-za\\"b c"' '-za\\\\"b"' '-z\\\\' '-z"a""b"c' '-z"a"""b' '-z"unclosed'
      "-z\t\"tab\tinside\"" '-zé世界' '-z"ends with backslash\\"')
    for tail in "${tails[@]}"; do
      line="vask $tail"
      arg1="$(goArgs "$line" | sed -n 2p)"
      spawn "$vask" "$line"
      status=$?
      expect "status of $line" 2 "$status"
      expect "error of $line" "flag provided but not defined: $arg1" "$(head -n 1 "$scratch/err")"
    done
    ;;

  pipes)
    # Standard output and error into pipes get the bytes as they are: line
    # feeds without carriage returns, UTF-8 untouched, as Go writes them.
    want="$(printf 'flag provided but not defined: -z\xc3\xa9\xe4\xb8\x96\nUsage of vask:\n' | od -An -v -tx1)"
    got="$(spawn "$vask" "$(printf 'vask -z\xc3\xa9\xe4\xb8\x96')"; head -n 2 "$scratch/err" | od -An -v -tx1)"
    expect "UTF-8 bytes on standard error" "$want" "$got"
    wine "$vask" -version >"$scratch/version" 2>"$scratch/err"
    expect "version banner lines" 3 "$(wc -l <"$scratch/version")"
    expect "no carriage return on standard output" 0 "$(tr -cd '\r' <"$scratch/version" | wc -c)"
    wine "$vask" | od -An -v -tx1 >"$scratch/hint"
    hint="$(printf 'Please provide output directory and input schema.\nExample:\n  vask -o ./db ./schema.sql\n\n' | toHex)"
    wine "$oracle" write "$hint" | od -An -v -tx1 >"$scratch/go-hint"
    expect "usage hint bytes as Go writes them" "$(cat "$scratch/go-hint")" "$(cat "$scratch/hint")"
    # Through a pipe whose reader is gone, the run still ends as it would.
    (wine "$vask" -version; echo "status $?" >"$scratch/status") | true
    expect "status with a closed pipe" "status 0" "$(cat "$scratch/status")"
    ;;

  console)
    # On a terminal, Wine gives the program a console: what vask writes there
    # must reach the terminal as what Go writes for the same bytes, which
    # goes through WriteConsoleW. script(1) provides the terminal.
    command -v script >/dev/null || { echo "console: SKIPPED: script(1) is missing (bsdutils)"; exit 0; }
    terminal() { script -qec "$(printf '%q ' "$wine_run" "$prefix" "$@")" /dev/null </dev/null | od -An -v -tx1; }
    # Each of these writes to one stream only, so that one terminal session
    # of Go's writes the same.
    for args in '-zé世界' '-version' '-h'; do
      wine "$vask" "$args" >"$scratch/out" 2>"$scratch/err"
      if [ -s "$scratch/out" ]; then
        want="$(terminal "$oracle" write "$(toHex <"$scratch/out")")"
      else
        want="$(terminal "$oracle" writeerr "$(toHex <"$scratch/err")")"
      fi
      expect "console output of $args" "$want" "$(terminal "$vask" "$args")"
    done
    ;;

  exit-status)
    cp "$source_dir/examples/postgres/schema.sql" "$scratch/schema.sql"
    cd "$scratch" || exit 1
    run() { wine "$vask" "$@" >/dev/null 2>"$scratch/err"; echo $?; }
    expect "-h" 0 "$(run -h)"
    expect "-version" 0 "$(run -version)"
    expect "no arguments" 0 "$(run)"
    expect "unknown flag" 2 "$(run -x)"
    expect "missing -o" 1 "$(run ./schema.sql -o ./db)"
    expect "missing schema" 1 "$(run -o ./db ./nosuch.sql)"
    expect "a run" 0 "$(run -o ./db ./schema.sql)"
    expect "oracle's own exit status" 3 "$(wine "$oracle" spawn "$oracle" "$(hexOf 'oracle exit 3')" >/dev/null 2>&1; echo $?)"
    ;;

  errors)
    # The messages of failed runs that quote OS errors are Go's for the same
    # call on the same path: os.ReadFile for the schema, os.WriteFile for a
    # file below a plain file or below a directory that a name too long for
    # the system could not make.
    cd "$scratch" || exit 1
    printf 'CREATE TABLE users (\n  id int\n);\n' >schema.sql
    long="$(printf 'a%.0s' $(seq 300))"
    printf 'CREATE TABLE %s (\n  id int\n);\n' "$long" >long.sql
    mkdir dir.sql
    echo 'not a directory' >plain
    # vask first, so that Go meets the directories that vask made.
    check() { # NAME GO_COMMAND GO_PATH VASK_ARGUMENT...
      local name="$1" command="$2" path="$3"
      shift 3
      wine "$vask" "$@" >/dev/null 2>"$scratch/err"
      expect "$name" "Error: $(wine "$oracle" "$command" "$path")" "$(cat "$scratch/err")"
    }
    check "missing schema" readfile missing.sql -o db missing.sql
    check "schema is a directory" readfile dir.sql -o db dir.sql
    check "output directory is a file" writefile 'plain\user\users.go' -o plain schema.sql
    check "table name too long" writefile "db\\$long\\$long.go" -o db long.sql
    ;;

  local-time)
    # The header's time is the local time of the Windows zone, which Wine
    # takes from TZ, as Go's time.Now reads it. The minute is compared, the
    # oracle asked before and after the run.
    cp "$source_dir/examples/postgres/schema.sql" "$scratch/schema.sql"
    cd "$scratch" || exit 1
    for zone in UTC JST-9 PST8PDT Asia/Kolkata; do
      rm -rf db
      before="$(TZ="$zone" wine "$oracle" now | cut -c1-16)"
      TZ="$zone" wine "$vask" -o ./db ./schema.sql
      after="$(TZ="$zone" wine "$oracle" now | cut -c1-16)"
      header="$(head -n 1 db/schema.go | sed -n 's/.* on \([0-9-]* [0-9][0-9]:[0-9][0-9]\):[0-9][0-9] DO NOT EDIT\.$/\1/p')"
      if [ "$header" = "$before" ] || [ "$header" = "$after" ]; then pass; else
        fail "header time in $zone: $header, Go: $before .. $after"
      fi
    done
    ;;

  examples)
    # vask.exe writes the committed example trees, header lines aside.
    for example in "$source_dir"/examples/*/; do
      name="$(basename "$example")"
      mkdir -p "$scratch/$name"
      cp "$example/schema.sql" "$scratch/$name/schema.sql"
      (cd "$scratch/$name" && wine "$vask" -o ./db ./schema.sql) || { fail "$name: vask.exe failed"; continue; }
      (cd "$example/db" && find . -type f | LC_ALL=C sort) >"$scratch/want-list"
      (cd "$scratch/$name/db" && find . -type f | LC_ALL=C sort) >"$scratch/got-list"
      expect "$name: files" "$(cat "$scratch/want-list")" "$(cat "$scratch/got-list")"
      while IFS= read -r file; do
        if cmp -s <(sed '1{/^\/\/ Code generated by /d}' "$example/db/$file") \
          <(sed '1{/^\/\/ Code generated by /d}' "$scratch/$name/db/$file"); then pass; else fail "$name: $file differs"; fi
      done <"$scratch/want-list"
    done
    ;;

  *)
    echo "compare_with_go.sh: unknown group $group" >&2
    exit 2
    ;;
esac

echo "$group: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
