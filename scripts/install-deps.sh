#!/usr/bin/env bash
# Installs the Debian packages a task needs, when missing (as root; otherwise it names them).
# Usage: install-deps.sh [group]...   (default: build)
#   build    compiling the library and the program
#   run      make run: the sample packet's generator
#   test     the tests: GoogleTest, libvterm, crashmail and the archivers they compare with,
#            and the Russian, German, English and Ukrainian texts the charset guess is tried on
#   model    the manual pages the charset guess is trained on (scripts/train-charset-model.py)
#   package  the Debian package build and its checks
#   bench    the benchmarks
#   fuzz     clang and its sanitizer runtimes
set -euo pipefail

packages=()
for group in "${@:-build}"; do
  case "$group" in
    build)   packages+=(cmake make g++ pkg-config zlib1g-dev libncurses-dev) ;;
    run)     packages+=(python3) ;;
    test)    packages+=(python3 libgtest-dev libvterm-dev crashmail
                        zip unzip arj jlha-utils unar tmux locales less
                        fortunes-ru fortunes-de fortunes-min manpages-uk) ;;
    model)   packages+=(python3 manpages-ru manpages-uk manpages-de manpages-fr) ;;
    package) packages+=(build-essential dpkg-dev debhelper lintian) ;;
    bench)   packages+=(libbenchmark-dev libvterm-dev libgtest-dev) ;;
    fuzz)    packages+=(clang libclang-rt-dev) ;;
    *) echo "install-deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
declare -A seen
for p in "${packages[@]}"; do
  [ -z "${seen[$p]:-}" ] || continue
  seen[$p]=1
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
