#!/usr/bin/env bash
# In a cross build the tool that writes ftscprod.fe runs on the build machine, so the build
# machine's compiler (SATCHEL_BUILD_CXX) makes it, never the target's; it writes the same
# file. A toolchain file that names the system makes CMake treat the build as a cross build;
# its "target" compiler refuses to compile the tool.
set -euo pipefail
source_dir=${SATCHEL_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$work/target-c++" <<'SH'
#!/bin/sh
for argument in "$@"; do
  case $argument in *make_product_list*) echo "the target's compiler got $argument" >&2; exit 1 ;; esac
done
exec c++ "$@"
SH
cat >"$work/build-c++" <<'SH'
#!/bin/sh
echo "$@" >>"$(dirname "$0")/build-c++.log"
exec c++ "$@"
SH
chmod +x "$work/target-c++" "$work/build-c++"
cat >"$work/toolchain.cmake" <<CMAKE
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER cc)
set(CMAKE_CXX_COMPILER $work/target-c++)
CMAKE

env -u CC -u CXX cmake -S "$source_dir" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DBUILD_TESTING=OFF -DSATCHEL_BUILD_CXX="$work/build-c++" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configuring a cross build"; }
cmake --build "$work/build" --target product_list >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "building the product list in a cross build"; }
grep -q 'make_product_list\.cpp' "$work/build-c++.log" 2>/dev/null ||
  fail "the build machine's compiler did not make the tool"
cmp "$work/build/bin/ftscprod.fe" "$SATCHEL_BIN_DIR/ftscprod.fe" ||
  fail "the cross build's ftscprod.fe differs"
echo "cross build ok: make_product_list built by the build machine's compiler"
