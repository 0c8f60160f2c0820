#!/usr/bin/env bash
# Runs the display-context test that needs a private X server with two screens.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -screen 1 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(tr -dc 0-9 <"$work/display")
[ -n "$n" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$n" QT_QPA_PLATFORM=xcb FP_TWO_X_SCREENS=1 ASAN_OPTIONS=detect_leaks=0 \
  "$exe" --gtest_filter='DisplayDCXTest.*' 2>&1
