#!/usr/bin/env bash
# Starts the station under a private X server and waits for its splash, centred at 252,226 with 520 x 316, and its
# main window at 0,0 with 1024 x 768. Once the splash has gone, the operator's shutdown (button 1001 of the search
# page, then Yes in the box) must end the station with exit code 0.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'kill $station $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
station= xvfb=

# Everything the installation writes stays in the work folder, the ODBC data sources too (unixODBC finds the
# user's file through the password database, not $HOME).
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export ODBCINI="$work/home/.odbc.ini"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$(dirname "$0")/../../tools/install-station" "$(dirname "$exe")/../resources/starter/fp-starter-resources"
for folder in Frame Backgrnd Icon Text Layout Database; do
  [ -d "$XDG_DATA_HOME/fotopiazza/$folder" ] || { echo "the installation left out $folder/"; exit 1; }
done
# A station that queues prints for another: with no printer here, a printing station would open its printer
# question before the shutdown box.
sed -i 's/^\[Program Setting\]$/&\nSpooler ID=1/' "$XDG_CONFIG_HOME/Tarvo/fotopiazza.ini"

# The server picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(tr -dc 0-9 <"$work/display")
[ -n "$n" ] || { echo "Xvfb did not start"; exit 1; }

DISPLAY=":$n" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$exe" >"$work/out.txt" 2>&1 &
station=$!
windows() { DISPLAY=":$n" xwininfo -root -tree 2>/dev/null || true; }
click() { DISPLAY=":$n" xdotool mousemove "$1" "$2" click 1; }

shut_down() {
  for _ in $(seq 200); do
    grep -q ' 520x316+252+226 ' <<<"$(windows)" || break
    sleep 0.1
  done
  # The shutdown button at 664,716 with 84 x 44.
  click 706 738
  box=
  for _ in $(seq 100); do
    box=$(grep -o ' 428x198+[0-9]*+[0-9]*' <<<"$(windows)" | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "no box after the shutdown button"; windows; cat "$work/out.txt"; exit 1; }
  echo "shutdown box up at${box}"
  # Its Yes at 161,133 with 49 x 51.
  x=$(cut -d+ -f2 <<<"$box")
  y=$(cut -d+ -f3 <<<"$box")
  click $((x + 185)) $((y + 158))
  for _ in $(seq 100); do
    kill -0 $station 2>/dev/null || break
    sleep 0.1
  done
  rc=0
  wait $station || rc=$?
  echo "the station ended with exit code $rc"
  [ $rc -eq 0 ] || cat "$work/out.txt"
  exit $rc
}

splash=
for _ in $(seq 200); do
  tree=$(DISPLAY=":$n" xwininfo -root -tree 2>/dev/null || true)
  if [ -z "$splash" ] && grep -q ' 520x316+252+226 ' <<<"$tree"; then
    splash=yes
    echo "splash up at 520x316+252+226"
  fi
  if [ -n "$splash" ] && grep -q '"Foto Piazza".*1024x768+0+0' <<<"$tree"; then
    echo "main window up at 1024x768+0+0"
    [ -n "${FP_SCREENSHOT:-}" ] && sleep 1 && DISPLAY=":$n" import -window root "$FP_SCREENSHOT"
    shut_down
  fi
  kill -0 $station 2>/dev/null || { echo "the station ended early:"; cat "$work/out.txt"; exit 1; }
  sleep 0.1
done
echo "no splash at 520x316+252+226 and main window at 1024x768+0+0; windows seen:"
DISPLAY=":$n" xwininfo -root -tree || true
cat "$work/out.txt"
exit 1
