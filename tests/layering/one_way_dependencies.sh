#!/usr/bin/env bash
# Dependencies point one way, from the top down:
#   base      needs nothing of the program
#   data      base
#   core      data, base
#   kit       core, data, base
#   features  the floors below; another feature only through a header it exports
#             (listed in feature_exports.txt beside this script)
#   wiring and the module's entry (app.h, app.cpp, main.cpp) above all
# base, data and core include no Qt Widgets header, and the folders of the floors below the
# features include each other in no circle.
#
# usage: one_way_dependencies.sh <app folder> [<QtWidgets include folder>]
set -euo pipefail
app="${1:?usage: one_way_dependencies.sh <app folder> [<QtWidgets include folder>]}"
widgets_dir="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
exports="$here/feature_exports.txt"
cd "$app"

# Every quoted include of the module that names one of its files: "file<TAB>included".
edges="$(mktemp)"
trap 'rm -f "$edges"' EXIT
grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' --include='*.h' --include='*.cpp' . |
  sed -E 's|^\./||; s|^([^:]+):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*|\1\t\2|' |
  while IFS=$'\t' read -r file included; do
    [ -f "$included" ] && printf '%s\t%s\n' "$file" "$included"
  done >"$edges"

found=0

# A floor's rank, and the feature a path belongs to.
wrong="$(awk -F'\t' -v exports="$exports" '
  function rank(p) {
    if (p ~ /^base\//) return 0
    if (p ~ /^data\//) return 1
    if (p ~ /^core\//) return 2
    if (p ~ /^kit\//) return 3
    if (p ~ /^features\//) return 4
    return 5 # wiring/ and the entry files at the top
  }
  function feature(p,  parts) { split(p, parts, "/"); return parts[2] }
  BEGIN {
    while ((getline line < exports) > 0)
      if (line !~ /^#/ && line != "") exported[line] = 1
    name[0] = "base"; name[1] = "data"; name[2] = "core"; name[3] = "kit"; name[4] = "features"
  }
  {
    from = rank($1); to = rank($2)
    if (to > from)
      printf "%s includes %s: %s may not use what stands above it\n", $1, $2, name[from]
    else if (from == 4 && to == 4 && feature($1) != feature($2) && !($2 in exported))
      printf "%s includes %s: another feature is reached only through a header listed in feature_exports.txt\n", $1, $2
  }' "$edges")"
if [ -n "$wrong" ]; then
  echo "$wrong" >&2
  found=1
fi

# No Qt Widgets below the UI kit.
if [ -n "$widgets_dir" ]; then
  if [ ! -f "$widgets_dir/QWidget" ]; then
    echo "no Qt Widgets headers in $widgets_dir" >&2
    exit 2
  fi
  widget_headers="$(ls "$widgets_dir" | grep -E '^Q[A-Za-z]+$' | paste -sd'|')"
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+<(QtWidgets(/[^>]*)?|($widget_headers))>" \
      --include='*.h' --include='*.cpp' base data core >&2; then
    echo "base, data and core must not include Qt Widgets (the UI kit and above may)." >&2
    found=1
  fi
fi

# No circle between the folders of base, data, core and kit: two folders that reach each other
# through their includes stand in one.
circles="$(awk -F'\t' '
  function folder(p,  parts, n) {
    n = split(p, parts, "/")
    return n > 2 ? parts[1] "/" parts[2] : parts[1]
  }
  $1 ~ /^(base|data|core|kit)\// && $2 ~ /^(base|data|core|kit)\// {
    a = folder($1); b = folder($2)
    node[a] = 1; node[b] = 1
    if (a != b && !((a, b) in reach)) { reach[a, b] = 1; why[a, b] = $1 " -> " $2 }
  }
  END {
    for (k in node) for (i in node) if ((i, k) in reach) for (j in node) if ((k, j) in reach) reach[i, j] = 1
    for (a in node) for (b in node) if ((a, b) in why && (b, a) in reach) printf "%s -> %s (%s)\n", a, b, why[a, b]
  }' "$edges" | sort)"
if [ -n "$circles" ]; then
  echo "$circles" >&2
  echo "these folders of the floors below the features include each other in a circle." >&2
  found=1
fi

# Every exported header still exists and is still another feature's to take.
while IFS= read -r line; do
  case "$line" in '#'* | '') continue ;; esac
  if [ ! -f "$line" ]; then
    echo "feature_exports.txt lists $line, which is gone." >&2
    found=1
  fi
done <"$exports"

exit "$found"
