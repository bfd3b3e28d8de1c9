#!/usr/bin/env bash
# The check that decides whether scripts/setup keeps the machine's Node or fetches the pinned release.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/node-toolchain.sh
source "$here/node-toolchain.sh"

failures=0
expect() { # what, got, wanted
  [ "$2" = "$3" ] || { echo "FAIL: $1: got '$2', want '$3'"; failures=$((failures + 1)); }
}
verdict() { # version range
  local status=0
  version_in_range "$1" "$2" || status=$?
  case $status in 0) echo inside ;; 1) echo outside ;; 2) echo unreadable ;; *) echo "status $status" ;; esac
}

# `node --version` as a machine prints it (empty: no node at all), against the range the locked toolchain needs.
range='^20.19.0 || ^22.13.0 || >=24.0.0'
while IFS='|' read -r version wanted; do
  expect "$version in $range" "$(verdict "$version" "$range")" "$wanted"
done <<'TABLE'
v12.22.12|outside
v18.19.0|outside
v20.0.0|outside
v20.18.1|outside
v20.19.0|inside
v20.20.2|inside
v21.7.0|outside
v22.12.0|outside
v22.13.0|inside
v23.1.0|outside
v24.0.0|inside
v26.15.0|inside
22.24.0|inside
v24.0.0-rc.1|outside
|outside
node: command not found|outside
TABLE

# Forms the check does not read make setup stop, rather than judge every Node in or out of range.
while IFS= read -r unreadable; do
  expect "range '$unreadable'" "$(verdict v22.13.0 "$unreadable")" unreadable
done <<'TABLE'

~22.13.0
>=24
20.x
^20.19.0 ||
>22.13.0
TABLE

fixture=$(mktemp)
trap 'rm -f "$fixture"' EXIT
cat >"$fixture" <<'JSON'
{
  "name": "fixture",
  "scripts": { "node": "echo not an engine" },
  "engines": {
    "npm": ">=10",
    "node": "^20.19.0 || >=22.12.0"
  },
  "devDependencies": { "@types/node": "^20.19.43" }
}
JSON
expect "engines.node of a package.json" "$(node_engines_range "$fixture")" '^20.19.0 || >=22.12.0'

# The web client's declared range is one the check reads, and the release setup fetches lies inside it.
declared=$(node_engines_range "$here/../web/package.json")
expect "web/package.json's range ($declared) holds v$tolvarin_node_release" \
  "$(verdict "v$tolvarin_node_release" "$declared")" inside

((failures == 0)) && echo "node toolchain checks passed"
((failures == 0))
