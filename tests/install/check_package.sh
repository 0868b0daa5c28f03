#!/usr/bin/env bash
# Builds the Debian packages from a copy of this tree with dpkg-buildpackage, as a
# distribution does but with GCC at -O3 and warnings as errors on top of Debian's flags;
# checks them with lintian, checks their relations, and uses their contents as installed
# (check_tree.sh). Everything stays under the given directory; nothing is installed.
# Usage: check_package.sh <output directory>   (JOBS: parallel jobs, default nproc)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
out=${1:?output directory}
rm -rf "$out"
mkdir -p "$out/satchel" "$out/root"
out=$(cd "$out" && pwd)
src="$out/satchel"
fail() { echo "FAIL: $*"; exit 1; }

# The tree as a clone has it, uncommitted changes included, without build output.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    tar -C "$source_dir" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$src" -xf -
else
  tar -C "$source_dir" --exclude='./build*' --exclude=./fuzz-corpus --exclude='./obj-*' -cf - . |
    tar -C "$src" -xf -
fi

echo "== dpkg-buildpackage -us -uc -b (log: $out/build.log)"
if ! (cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-$(nproc)}" DEB_BUILD_PROFILES=nocheck \
      DEB_CFLAGS_APPEND="-O3 -Werror" DEB_CXXFLAGS_APPEND="-O3 -Werror" \
      dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
  tail -n 80 "$out/build.log"
  fail "dpkg-buildpackage"
fi
# Exports the symbols file does not list yet (say which version brought them).
grep -A20 '^dpkg-gensymbols: warning' "$out/build.log" || true

echo "== lintian"
lintian --fail-on error,warning "$out"/satchel_*.changes || fail "lintian"

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb() { echo "$out/${1}_${version}_$arch.deb"; }
for package in satchel libbramble0 libbramble-dev; do
  [ -f "$(deb $package)" ] || fail "no $(basename "$(deb $package)")"
  dpkg-deb -x "$(deb $package)" "$out/root"
done
soname=$(objdump -p "$out"/root/usr/lib/*/libbramble.so.*.* | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libbramble.so.0 ] || fail "libbramble0 holds $soname"
dpkg-deb -I "$(deb libbramble0)" symbols >/dev/null || fail "libbramble0 has no symbols file"
dpkg-deb -f "$(deb satchel)" Depends | grep -q 'libbramble0 (>= ' || fail "satchel does not depend on libbramble0"
dpkg-deb -f "$(deb libbramble-dev)" Depends | grep -qF "libbramble0 (= $version)" ||
  fail "libbramble-dev does not depend on libbramble0 $version"
dynamic=$(objdump -p "$out/root/usr/bin/satchel")
! grep -qE '(RUNPATH|RPATH) ' <<<"$dynamic" || fail "satchel has a run path"

bash "$here/check_tree.sh" "$out/root" /usr

# The same tree, configured for /usr, installed under another prefix: the library is in no
# system directory there, and the program finds it through a relative run path.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
DESTDIR="$out/opt" cmake --install "$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" \
  --prefix /opt/satchel >/dev/null
dynamic=$(objdump -p "$out/opt/opt/satchel/bin/satchel")
grep -qE "RUNPATH +\\\$ORIGIN/\.\./lib/$multiarch\$" <<<"$dynamic" ||
  fail "installed under /opt/satchel, satchel has no run path to ../lib/$multiarch"
bash "$here/check_tree.sh" "$out/opt" /opt/satchel
grep -qx "Version: $version" "$out"/root/usr/lib/*/pkgconfig/bramble.pc || fail "bramble.pc is not of $version"
echo "packages ok: satchel, libbramble0, libbramble-dev $version"
