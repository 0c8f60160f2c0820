#!/usr/bin/env bash
# Starts the station under a private X server and waits for its splash, centred at 252,226 with 520 x 316, and its
# main window at 0,0 with 1024 x 768. Once the splash has gone, the operator's shutdown (button 1001 of the search
# page, then Yes in the box) must end the station with exit code 0.
#   start-under-xvfb.sh EXE [--queued CLICK | --screens N]
# With --queued the archive holds a job left printing: the spooler window with the queue must come before the main
# window, and the main window only after the operator has closed it with "Chiudi" (clicked with CLICK).
# With --screens the server has N X screens of 1024 x 768, and every screen from 2 on must show a video wall over
# the whole screen before the shutdown.
set -euo pipefail
exe=$1
queued= click= screens=1
if [ "${2:-}" = "--queued" ]; then queued=yes click=$3; fi
if [ "${2:-}" = "--screens" ]; then screens=$3; fi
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
if [ -n "$queued" ]; then
  # A job of this station (Spooler ID -1 by default) that was printing when the station last stopped.
  sqlite3 -bail "$XDG_DATA_HOME/fotopiazza/Database/archivio.sqlite" \
    "INSERT INTO [Spooler] ([STATO], [CONTATORE], [OPERATORE], [RULLINO], [PRIORITA], [SPOOLERID], [PRINT_LAYOUT],
       [MIRROR], [FORMATO_CARTA], [NUMERO_COPIE], [NOME_FILE], [ASPECT_RATIO])
     VALUES (1, 7, 'MARIO', 12, 200, -1, 0, 0, 4, 2, 'assente.jpg', 1.5)"
else
  # A station that queues prints for another: with no printer here, a printing station would open its printer
  # question before the shutdown box.
  sed -i 's/^\[Program Setting\]$/&\nSpooler ID=1/' "$XDG_CONFIG_HOME/Tarvo/fotopiazza.ini"
fi

# The server picks a free display number itself and writes it to fd 3. The number can come before the server
# takes connections on it, and a server can end without taking any (both seen with several servers starting at
# once): such a server is replaced, twice at most.
screen_args=()
for ((s = 0; s < screens; s++)); do screen_args+=(-screen "$s" 1024x768x24); done
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 "${screen_args[@]}" -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  n=$(tr -dc 0-9 <"$work/display")
  [ -n "$n" ] || return 1
  for _ in $(seq 100); do
    DISPLAY=":$n" xwininfo -root >/dev/null 2>&1 && return 0
    kill -0 "$xvfb" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
for attempt in 1 2 3; do
  start_xvfb && break
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  if [ "$attempt" = 3 ]; then
    echo "Xvfb${n:+ on :$n} takes no connections:"
    cat "$work/xvfb.txt"
    exit 1
  fi
done

DISPLAY=":$n" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$exe" >"$work/out.txt" 2>&1 &
station=$!
windows() { DISPLAY=":$n" xwininfo -root -tree 2>/dev/null || true; }
press() { DISPLAY=":$n" xdotool mousemove "$1" "$2" click 1; }

shut_down() {
  for _ in $(seq 200); do
    grep -q ' 520x316+252+226 ' <<<"$(windows)" || break
    sleep 0.1
  done
  # The shutdown button at 664,716 with 84 x 44.
  press 706 738
  # The box is made before it is shown: the operator answers it once it is on the screen.
  box= id=
  for _ in $(seq 100); do
    line=$(grep ' 428x198+[0-9]*+[0-9]*' <<<"$(windows)" | head -1 || true)
    id=$(awk '{print $1}' <<<"$line")
    if [ -n "$id" ] && DISPLAY=":$n" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      box=$(grep -o ' 428x198+[0-9]*+[0-9]*' <<<"$line")
      break
    fi
    sleep 0.1
  done
  [ -n "$box" ] || { echo "no box after the shutdown button"; windows; cat "$work/out.txt"; exit 1; }
  echo "shutdown box up at${box}"
  # Its Yes at 161,133 with 49 x 51, pressed again while the station is still up.
  x=$(cut -d+ -f2 <<<"$box")
  y=$(cut -d+ -f3 <<<"$box")
  for attempt in $(seq 100); do
    kill -0 $station 2>/dev/null || break
    [ $((attempt % 20)) -eq 1 ] && press $((x + 185)) $((y + 158))
    sleep 0.1
  done
  kill -0 $station 2>/dev/null && { echo "the station is still up after Yes"; cat "$work/out.txt"; exit 1; }
  rc=0
  wait $station || rc=$?
  echo "the station ended with exit code $rc"
  [ $rc -eq 0 ] || cat "$work/out.txt"
  exit $rc
}

# The window of that name, when it is mapped: "WIDTHxHEIGHT+X+Y".
mapped() {
  local info
  info=$(DISPLAY=":$n" xwininfo -name "$1" 2>/dev/null) || return 1
  grep -q 'Map State: IsViewable' <<<"$info" || return 1
  sed -n 's/^ *-geometry \([0-9x+-]*\).*/\1/p' <<<"$info"
}

splash= spooler= closed= clicks=0
for tick in $(seq 200); do
  tree=$(DISPLAY=":$n" xwininfo -root -tree 2>/dev/null || true)
  if [ -z "$splash" ] && grep -q ' 520x316+252+226 ' <<<"$tree"; then
    splash=yes
    echo "splash up at 520x316+252+226"
  fi
  sheet=$(mapped "Foto Piazza" || true)
  if [ -n "$queued" ] && [ -z "$closed" ]; then
    geometry=$(mapped "Spooler" || true)
    if [ -z "$spooler" ] && [ -n "$geometry" ]; then
      spooler=$geometry
      echo "spooler window up at $geometry before the main window"
    fi
    if [ -n "$spooler" ] && [ "$geometry" != "$spooler" ]; then
      closed=yes
      echo "spooler window closed by the operator"
    elif [ -n "$sheet" ]; then
      echo "the main window came while the spooler window was still to be closed"
      exit 1
    elif [ -n "$spooler" ] && [ $((tick % 10)) -eq 0 ] && [ $clicks -lt 5 ]; then
      # "Chiudi" is centred at 281,14 of the 313 x 231 dialog units of the queue view. A click while the splash
      # is still up only hides the splash, so the operator clicks again.
      IFS='x+' read -r w h x y <<<"$spooler"
      "$click" ":$n" $((x + w * 281 / 313)) $((y + h * 14 / 231))
      clicks=$((clicks + 1))
    fi
  fi
  if [ -n "$splash" ] && { [ -z "$queued" ] || [ -n "$closed" ]; } && grep -q '1024x768+0+0' <<<"$sheet"; then
    echo "main window up at 1024x768+0+0"
    [ -n "${FP_SCREENSHOT:-}" ] && sleep 1 && DISPLAY=":$n" import -window root "$FP_SCREENSHOT"
    [ -n "$queued" ] && exit 0
    for ((s = 2; s < screens; s++)); do
      walls=
      for _ in $(seq 100); do
        DISPLAY=":$n.$s" xwininfo -root -children 2>/dev/null | grep -q ' 1024x768+0+0 ' && walls=yes && break
        sleep 0.1
      done
      [ -n "$walls" ] || { echo "no video wall on X screen $s"; DISPLAY=":$n.$s" xwininfo -root -children; exit 1; }
      echo "video wall up on X screen $s"
    done
    shut_down
  fi
  kill -0 $station 2>/dev/null || { echo "the station ended early:"; cat "$work/out.txt"; exit 1; }
  sleep 0.1
done
echo "no splash at 520x316+252+226 and main window at 1024x768+0+0; windows seen:"
DISPLAY=":$n" xwininfo -root -tree || true
cat "$work/out.txt"
exit 1
