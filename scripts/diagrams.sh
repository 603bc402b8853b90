#!/usr/bin/env bash
# Draws docs/diagrams/*.dot as SVG next to them (needs graphviz).
set -euo pipefail
cd "$(dirname "$0")/../docs/diagrams"
for f in *.dot; do dot -Tsvg "$f" -o "${f%.dot}.svg"; done
