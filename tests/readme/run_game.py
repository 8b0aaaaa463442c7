#!/usr/bin/python3
"""Runs one of the README's games for a moment and quits it as a player would.

    run_game.py GAME BIN_DIR

Starts GAME from BIN_DIR (where data/ is), lets it play for two seconds,
then sends SIGINT, which SDL turns into the quit event the game waits for.
The game must still be running when interrupted (a map it cannot load, or a
window it cannot open, ends it at once), must then end with status 0, and
must print no warning or error: the level it loads is whole.
"""
import signal
import subprocess
import sys
import time

PLAY_SECONDS = 2
QUIT_TIMEOUT = 20


def main():
    game, bin_dir = sys.argv[1:3]
    process = subprocess.Popen([game], cwd=bin_dir, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    time.sleep(PLAY_SECONDS)
    if process.poll() is not None:
        output = process.stdout.read()
        sys.exit("the game ended by itself (status %d): %s" % (process.returncode, output))
    process.send_signal(signal.SIGINT)
    try:
        output, _ = process.communicate(timeout=QUIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit("the game did not quit on the quit event")
    if process.returncode != 0:
        sys.exit("the game quit with status %d: %s" % (process.returncode, output))
    said = [line for line in output.splitlines() if "Warning" in line or "Error" in line]
    if said:
        sys.exit("the game printed: %s" % said)
    return 0


if __name__ == "__main__":
    sys.exit(main())
