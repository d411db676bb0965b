#!/usr/bin/env bash
# Copies the program alone into an empty folder and checks that it refuses to
# start with exit code 1 and names the missing module on standard error.
set -u
program="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/zelvo"
"$dir/zelvo" 2>"$dir/err" >/dev/null
code=$?
if [ "$code" -ne 1 ]; then
    echo "expected exit code 1, got $code"
    exit 1
fi
if ! grep -q "модуль приложения не найден: $dir/data/app.so" "$dir/err"; then
    echo "standard error does not name the missing module:"
    cat "$dir/err"
    exit 1
fi
# A module that is present but has no entry.
mkdir "$dir/data"
: >"$dir/data/app.so"
"$dir/zelvo" 2>"$dir/err" >/dev/null
code=$?
if [ "$code" -ne 1 ] || ! grep -q "модуль приложения не загружается" "$dir/err"; then
    echo "a broken module: exit $code"
    cat "$dir/err"
    exit 1
fi
echo "missing module: exit 1 with a clear message"
