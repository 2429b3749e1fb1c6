#!/usr/bin/env bash
# The format and lint checks: clang-format-14 against .clang-format over src, tests, bench
# and fuzz, and clang-tidy-14 with the checks kept in .clang-tidy over src. Installs nothing
# (on Debian 12: apt-get install clang-format-14 clang-tidy-14) and needs a configured build
# for its compile commands: BUILD_DIR, default build (./test.sh makes one).
#
# Exit status 0 when both pass, 1 when either finds something (both always run), 2 when a
# tool or the compile commands are missing. JOBS sets clang-tidy's parallelism.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

for tool in clang-format-14 clang-tidy-14 run-clang-tidy-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-format: $tool is not installed (apt-get install clang-format-14 clang-tidy-14)" >&2
    exit 2
  fi
done
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-format: no $build/compile_commands.json; configure a build first (./test.sh)" >&2
  exit 2
fi

status=0

mapfile -d '' sources < <(git ls-files -z --cached --others --exclude-standard -- \
  'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp')
echo "check-format: clang-format-14 over ${#sources[@]} files"
if ! clang-format-14 --dry-run -Werror "${sources[@]}"; then
  echo "check-format: the files above differ from .clang-format (clang-format-14 -i FILE... rewrites them)" >&2
  status=1
fi

echo "check-format: clang-tidy-14 over src"
if ! run-clang-tidy-14 -p "$build" -j "$jobs" -quiet "^$root/src/" >"$build/clang-tidy.log" 2>&1; then
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u >&2
  echo "check-format: clang-tidy found the above (whole log: $build/clang-tidy.log)" >&2
  status=1
fi

[ "$status" = 0 ] && echo "check-format: format and clang-tidy clean"
exit "$status"
