#!/bin/sh
# Runs a command with a display: the one the build has, else a virtual one from xvfb-run (the first argument,
# or "none" when xvfb-run is not installed).
wrapper="$1"
shift
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    exec "$@"
fi
if [ "$wrapper" = none ]; then
    echo "no display and no xvfb-run: install xvfb (scripts/setup does) to write the sample projects" >&2
    exit 1
fi
exec "$wrapper" -a -s "-screen 0 1280x1024x24" "$@"
