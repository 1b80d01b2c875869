#!/usr/bin/env bash
# The README's go generate section, run as a user runs it: its go:generate
# lines in a Go module of its own, and its CI check, which must pass when the
# committed code differs from a fresh run only in header lines and fail when
# the schema changed (a column added, a table dropped, a table added) and
# the code was not regenerated.
# Usage: readme_go_generate.sh VASK README VASKSTUB SCRATCH GO
# Runs with the Go environment of the build (offline, caches in the build).
set -euo pipefail
vask="$1" readme="$2" stub="$3" scratch="$4" go_program="$5"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The lines of the first ```LANG block after the heading HEADING.
block() {
  awk -v heading="$1" -v fence="\`\`\`$2" '
    $0 == heading { found = 1; next }
    found && !inside && $0 == fence { inside = 1; next }
    inside && $0 == "```" { exit }
    inside { print }' "$readme"
}
generate_lines="$(block '### Regenerating into a clean directory' go)"
check_commands="$(block '### Checking in CI that the generated code is current' sh)"
plain_line="$(block '## Running vask from go generate' go)"
[ -n "$generate_lines" ] && [ -n "$check_commands" ] && [ -n "$plain_line" ] ||
  fail "the README's go generate blocks were not found"

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/vask" "$scratch/shop"
cp "$vask" "$scratch/bin/vask"
cp "$stub"/go.mod "$stub"/*.go "$scratch/vask/"
# go generate finds vask, as a user's would, on the PATH.
ln -s "$go_program" "$scratch/bin/go"
export PATH="$scratch/bin:$PATH"
cd "$scratch/shop"
cat >go.mod <<'EOF'
module example.com/shop

go 1.19

require example.com/vask v0.0.0

replace example.com/vask => ../vask
EOF
cat >schema.sql <<'EOF'
CREATE TABLE users (
  id int NOT NULL,
  email varchar(255) NOT NULL
);
CREATE TABLE old_things (
  id int NOT NULL
);
EOF
printf 'package shop\n\n%s\n' "$generate_lines" >shop.go

git=(git -c user.name=test -c user.email=test@example.com -c init.defaultBranch=main)
"${git[@]}" init -q .
go generate . || fail "the first go generate failed"
go build ./... || fail "the generated code does not build"
# The committed header lines carry another time and version than any run
# of this test, as after an upgrade or on another day.
sed -i -E '1s/ v[^ ]+ on [0-9-]+ [0-9:]+ / v0.9.0 on 2001-02-03 04:05:06 /' $(find db -name '*.go')
"${git[@]}" add -A
"${git[@]}" commit -qm generated
base="$("${git[@]}" rev-parse HEAD)"

# Runs the CI check from a fresh copy of the base commit after EDIT (a sed
# script on schema.sql, or nothing); prints the files the check's diff names.
run_check() {
  local want="$1" edit="$2" status=0
  "${git[@]}" reset -q --hard "$base"
  "${git[@]}" clean -qfdx
  if [ -n "$edit" ]; then
    sed -i -e "$edit" schema.sql
    "${git[@]}" commit -qam "schema changed"
  fi
  bash -c "set -e; $check_commands" >../check.out 2>&1 || status=$?
  [ "$status" = "$want" ] || { cat ../check.out >&2; fail "check after '${edit:-no change}': status $status, want $want"; }
  { grep '^diff --git' ../check.out || true; } | sed 's|.* b/||' | tr '\n' ' '
}

got="$(run_check 0 '')"
[ -z "$got" ] || fail "the check printed a difference for header lines alone: $got"
[ "$(git diff HEAD | grep -c '^+// Code generated')" = 3 ] || fail "the run did not change the three header lines"

got="$(run_check 1 's/^  email varchar(255) NOT NULL$/&,\n  name text/')"
[ "$got" = "db/schema.go db/user/users.go " ] || fail "a column added: the diff names $got"

got="$(run_check 1 '/^CREATE TABLE old_things/,/^);/d')"
[ "$got" = "db/oldthing/old_things.go db/schema.go " ] || fail "a table dropped: the diff names $got"
[ ! -e db/oldthing ] || fail "the clean regeneration left the dropped table's package"

got="$(run_check 1 '$a CREATE TABLE orders (\n  id int NOT NULL\n);')"
[ "$got" = "db/order/orders.go db/schema.go " ] || fail "a table added: the diff names $got"

# Without the clean line, the dropped table's package stays, and builds.
"${git[@]}" reset -q --hard "$base"
printf 'package shop\n\n%s\n' "$plain_line" >shop.go
sed -i '/^CREATE TABLE old_things/,/^);/d' schema.sql
go generate . || fail "go generate with the plain line failed"
[ -f db/oldthing/old_things.go ] || fail "the plain line removed the dropped table's package"
go build ./... || fail "the package left behind does not build"
echo "readme_go_generate: the README's go generate lines and CI check behave as it says"
