#!/usr/bin/env bash
# The period files' type: the shared-mime-info file compiles, *.ecocalc
# maps to it, and the desktop entry opens that type with the file's path.
set -euo pipefail
source_dir=$1
type=application/x-ecocalc-period
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/packages"
cp "$source_dir/packaging/ecocalc-period.xml" "$work/packages/"
update-mime-database "$work" 2>/dev/null
grep -qx "50:$type:\*.ecocalc" "$work/globs2"
grep -qx "MimeType=$type;" "$source_dir/packaging/ecocalc.desktop"
grep -qx 'Exec=ecocalc %f' "$source_dir/packaging/ecocalc.desktop"
# A saved period starts with the line the magic looks for.
first=$("$2" template | head -n 1 | cut -d: -f1)
grep -qF "value=\"$first:\"" "$source_dir/packaging/ecocalc-period.xml"
echo "mime type ok"
