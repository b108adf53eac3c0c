#!/usr/bin/env bash
# The test "format": every tracked .cpp and .h file of the tree is as clang-format leaves it
# under the root's .clang-format. Names each file that is not (scripts/format mends them).
# Usage: check_format.sh <source root> <clang-format>
set -uo pipefail
root=$1
clang_format=$2
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "clang-format is missing ($clang_format): scripts/deps installs it" >&2
  exit 1
fi
cd "$root" || exit 1
if ! files=$(git ls-files -- '*.cpp' '*.h') || [ -z "$files" ]; then
  echo "no tracked C++ sources under $root: the check needs the git checkout" >&2
  exit 1
fi
# --Werror makes every would-be change an error "file:line:col: error: code should be
# clang-formatted"; the file names are what matters.
report=$(printf '%s\n' "$files" | tr '\n' '\0' |
  xargs -0 -n 40 -P 4 "$clang_format" --dry-run --Werror 2>&1)
unformatted=$(printf '%s\n' "$report" |
  sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "not formatted (run scripts/format, or clang-format -i on the file):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then
  echo "$report" >&2   # clang-format itself failed (a bad .clang-format, an unreadable file)
  exit 1
fi
echo "$(printf '%s\n' "$files" | wc -l) files formatted"
