#!/usr/bin/env bash
# Runs a test executable from a copy in a fresh temporary folder, then removes the folder.
set -u
exe=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/tablivo-test.XXXXXX")
trap 'chmod -R u+w "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
cp "$exe" "$dir/"
cd "$dir"
"$dir/$(basename "$exe")" "$@"
