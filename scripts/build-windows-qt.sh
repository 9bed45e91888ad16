#!/usr/bin/env bash
# Builds the static Qt 5 for 32-bit Windows that Uninstall.exe links, from Debian's own source package
# (qtbase-opensource-src), with the mingw-w64 cross compiler. The result is cached outside every build
# folder, keyed by the package's version and the configure line, so a machine builds it once.
#
#   bash scripts/build-windows-qt.sh        # builds when missing; the last line printed is the Qt prefix
#
# QT_WIN32_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/marlowen/qt-win32) chooses the cache,
# QT_BUILD_JOBS (default: every core) the parallel jobs. Each stage prints its wall and CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."

package=qtbase-opensource-src
triple=i686-w64-mingw32
cache=${QT_WIN32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/marlowen/qt-win32}
jobs=${QT_BUILD_JOBS:-$(nproc)}

# The Qt that runs on Windows 7: static, with its own zlib, libpng, libjpeg, freetype, harfbuzz and
# pcre, and nothing the wizard does not use. Debian's tarball lacks the Wintab headers of tablet input.
configure_options=(
  -xplatform win32-g++ -device-option CROSS_COMPILE=$triple-
  -static -static-runtime -release -opensource -confirm-license
  -nomake examples -nomake tests
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-opengl -no-dbus -no-icu -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql
  -no-feature-tabletevent
)

# The version apt-get source fetches (the newest of the enabled deb-src suites).
version=$(apt-get source --print-uris -qq "$package" 2>/dev/null |
  awk '$2 ~ /\.dsc$/ { sub(/^[^_]*_/, "", $2); sub(/\.dsc$/, "", $2); print $2; exit }')
if [ -z "$version" ]; then
  echo "build-windows-qt: apt cannot find the source package $package; enable deb-src (bash scripts/install-deps.sh)" >&2
  exit 1
fi
key=$(printf '%s\n' "$version" "${configure_options[@]}" | sha256sum | cut -c1-12)
prefix=$cache/$version-$key
if [ -f "$prefix/.complete" ]; then
  echo "build-windows-qt: Qt $version for $triple found in the cache" >&2
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each stage is timed with the shell's counters of the children it waited for; `times` runs in this
# shell itself (a subshell's counters start at zero), the figures are read back from its output.
stage_start() { stage_name=$1; stage_wall=$(date +%s.%N); times >"$work/times.start"; }
stage_end() {
  times >"$work/times.end"
  awk -v n="$stage_name" -v w0="$stage_wall" -v w1="$(date +%s.%N)" '
    function cpu(t) { split(t, p, "m"); return p[1] * 60 + p[2] }
    FNR == 2 { c[FILENAME] = cpu($1) + cpu($2) }
    END { printf "build-windows-qt: %-9s %7.1f s wall, %7.1f s CPU\n", n, w1 - w0, c[ARGV[2]] - c[ARGV[1]] }
  ' "$work/times.start" "$work/times.end" >&2
}

# Qt's make files call $triple-g++; Debian's default one uses the win32 thread model, Qt needs the
# posix one (std::thread, std::mutex). A folder of the cross tools with the posix compilers first.
mkdir "$work/tools"
for tool in /usr/bin/$triple-*; do
  name=$(basename "$tool")
  case "$name" in *-posix | *-win32) continue ;; esac
  ln -s "$tool" "$work/tools/$name"
done
for tool in gcc g++ c++ cpp; do
  [ -e "/usr/bin/$triple-$tool-posix" ] && ln -sf "/usr/bin/$triple-$tool-posix" "$work/tools/$triple-$tool"
done
export PATH=$work/tools:$PATH

stage_start fetch
(cd "$work" && apt-get source -qq "$package=$version" >/dev/null)
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-*' | head -n 1)
stage_end

echo "build-windows-qt: building Qt $version for $triple with $jobs jobs into $prefix" >&2
mkdir "$work/build"
stage_start configure
(cd "$work/build" && "$source_dir/configure" -prefix "$prefix" "${configure_options[@]}" >configure.log 2>&1) || {
  tail -n 40 "$work/build/configure.log" >&2
  exit 1
}
stage_end

stage_start build
make -C "$work/build" -j"$jobs" -s >"$work/build/make.log" 2>&1 || { tail -n 40 "$work/build/make.log" >&2; exit 1; }
stage_end

stage_start install
make -C "$work/build" -s install INSTALL_ROOT="$work/stage" >"$work/build/install.log" 2>&1 ||
  { tail -n 40 "$work/build/install.log" >&2; exit 1; }
stage_end

# The tree is staged and moves to its place only when whole, so an interrupted build never looks cached.
touch "$work/stage$prefix/.complete"
mv -T "$work/stage$prefix" "$prefix"
echo "$prefix"
