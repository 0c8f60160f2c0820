#!/ usr / bin / env bash
#Starts the station under a private X server and waits for its splash, centred at 252, 226 with 520 x 316,   \
    and its
#main window at 0, 0 with 1024 x 768. With a number of X screens after the program,                          \
    every screen from 2 on must
#show a video wall over the whole screen.
set -euo pipefail
exe=$1
screens=${2:-1}
work=$(mktemp -d)
trap 'kill $station $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
station= xvfb=

#Everything the installation writes stays in the work folder, the ODBC data sources too(unixODBC finds the
#user's file through the password database, not $HOME).
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export ODBCINI="$work/home/.odbc.ini"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$(dirname "$0")/../../tools/install-station" "$(dirname "$exe")/../resources/starter/fp-starter-resources"
for folder in Frame Backgrnd Icon Text Layout Database;
do
    [-d "$XDG_DATA_HOME/fotopiazza/$folder"] ||
    {
        echo "the installation left out $folder/";
        exit 1;
    }
done

#The server picks a free display number itself and writes it to fd 3.
    screen_args = () for ((s = 0; s < screens; s++));
do
    screen_args += (-screen "$s" 1024x768x24); done
Xvfb -displayfd 3 "${screen_args[@]}" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100);
do
    [-s "$work/display"] && break;
sleep 0.1;
done n = $(tr - dc 0 - 9 < "$work/display")[-n "$n"] ||
{
    echo "Xvfb did not start";
    exit 1;
}

DISPLAY=":$n" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$exe" >"$work/out.txt" 2>&1 &
station=$!
splash=
for _ in $(seq 200);
do
    tree = $(DISPLAY = ":$n" xwininfo - root - tree 2 > / dev / null || true) if[-z "$splash"] &&
           grep - q ' 520x316+252+226 ' < < < "$tree";
then splash = yes echo "splash up at 520x316+252+226" fi if[-n "$splash"] &&
              grep - q '"Foto Piazza".*1024x768+0+0' < < < "$tree";
then echo "main window up at 1024x768+0+0" for ((s = 2; s < screens; s++));
do
      walls=
      for _ in $(seq 100);
do
    DISPLAY = ":$n.$s" xwininfo - root - children 2 > / dev / null | grep - q ' 1024x768+0+0 ' && walls =
                  yes && break sleep 0.1 done[-n "$walls"] ||
    {
        echo "no video wall on X screen $s";
        DISPLAY = ":$n.$s" xwininfo - root - children;
        exit 1;
    }
echo "video wall up on X screen $s" done[-n "${FP_SCREENSHOT:-}"]&& sleep 1 && DISPLAY =
    ":$n" import - window root "$FP_SCREENSHOT" exit 0 fi kill - 0 $station 2 > / dev / null ||
{
    echo "the station ended early:";
    cat "$work/out.txt";
    exit 1;
}
sleep 0.1 done echo "no splash at 520x316+252+226 and main window at 1024x768+0+0; windows seen:" DISPLAY =
    ":$n" xwininfo - root - tree || true cat "$work/out.txt" exit 1
