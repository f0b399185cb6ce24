#!/usr/bin/env bash
# install_test.sh CMAKE BUILD_DIR: installs BUILD_DIR as docs/getting-started.md says,
# into a new home, then follows the rest of that page literally with the installed
# programs only, and builds an installed example.
set -euo pipefail
cmake_bin=$1
build=$(cd "$2" && pwd)
page=$(cd "$(dirname "$0")/../../docs" && pwd)/getting-started.md
home=$(mktemp -d "${TMPDIR:-/tmp}/tovinst.XXXXXX")
trap 'rm -rf "$home"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

# The page's blocks: "Save this as `name`:" before a block writes the file; every sh
# block runs in one shell, in order; a console block is the output of the sh block
# before it.
mkdir -p "$home/blocks"
awk -v dir="$home/blocks" '
  /^Save this as `[^`]*`:/ { match($0, /`[^`]*`/); save = substr($0, RSTART + 1, RLENGTH - 2) }
  /^```/ && !inblock { inblock = 1; n++
                       file = dir "/" n "." (save != "" ? "file" : substr($0, 4))
                       if (save != "") { print save > (file ".name"); close(file ".name") }
                       save = ""; printf "" > file; next }
  /^```/ && inblock { inblock = 0; close(file); next }
  inblock { print > file }
' "$page"

# The configure and build lines of the page are done already; its install line
# installs this build.
cmake() {
  case "$1" in
    --install) shift 2; "$cmake_bin" --install "$build" "$@" >/dev/null ;;
    *) ;;
  esac
}
export HOME=$home
export PATH=/usr/bin:/bin
cd "$home"
last=
for f in $(ls "$home/blocks" | grep -v '\.name$' | sort -n); do
  b=$home/blocks/$f
  case "$f" in
    *.file) cp "$b" "$(cat "$b.name")" ;;
    *.sh) last=$b.out
          # shellcheck disable=SC1090
          source "$b" >"$last" 2>"$b.err" || { cat "$b" "$b.err" >&2; fail "block $f failed"; } ;;
    *.console) diff -u "$b" "$last" >&2 || fail "block $f: output differs" ;;
  esac
done

prefix=$HOME/tovik
for p in tovik zarvo tovasm tovsim tovcc; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p not installed"
  [ -f "$prefix/share/man/man1/$p.1" ] || fail "man page $p.1 not installed"
done
lib=$prefix/share/tovik
[ -f "$lib/630X.LIB" ] && [ -f "$lib/crt0.src" ] || fail "run-time library not in share/tovik"
[ -f "$prefix/share/doc/tovik/getting-started.md" ] || fail "docs not installed"
empty=$(find "$prefix" -type d -empty)
[ -z "$empty" ] || fail "empty folders installed: $empty"

# tovcc links the installed library, not the one of the tree it was built from.
mkdir -p "$home/ex" && cd "$home/ex"
cp "$prefix/share/doc/tovik/examples/hello.src" .
tovcc -v -o hello.s19 hello.src 2>log || { cat log >&2; fail "tovcc failed"; }
grep -q " $lib/crt0.src" log || { cat log >&2; fail "tovcc did not use $lib"; }
out=$(tovsim hello.s19 2>/dev/null) || fail "tovsim hello.s19: status $?"
[ "$out" = "hello, world" ] || fail "hello printed '$out'"
echo "install test: ok"
