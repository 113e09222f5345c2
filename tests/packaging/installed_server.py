#!/usr/bin/env python3
"""Starts an installed bubbles-server (the command line given), waits for its "listening on" line, asks
it /healthz and /readyz over loopback, stops it with SIGTERM and checks that it stopped cleanly.

  installed_server.py COMMAND...

Exits 0 when both answered 200 and the server exited with status 0; otherwise prints why and exits 1.
"""
import os
import re
import selectors
import signal
import subprocess
import sys
import time
import urllib.request

LIMIT_SEC = 60  # a server that says nothing for this long has failed


def main():
    server = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = []
    try:
        port = None
        watch = selectors.DefaultSelector()
        watch.register(server.stdout, selectors.EVENT_READ)
        deadline = time.monotonic() + LIMIT_SEC
        pending = b""
        # Read from the pipe itself: a buffered reader could hold the line selecting waits for.
        while port is None and time.monotonic() < deadline:
            if not watch.select(deadline - time.monotonic()):
                break
            chunk = os.read(server.stdout.fileno(), 4096)
            if not chunk:
                break
            pending += chunk
            *done, pending = pending.split(b"\n")
            for line in (d.decode(errors="replace") for d in done):
                lines.append(line)
                m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
                port = port or (int(m.group(1)) if m else None)
        if port is None:
            sys.exit("the server never said it listens:\n" + "\n".join(lines))
        for path in ("/healthz", "/readyz"):
            with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}", timeout=LIMIT_SEC) as answer:
                if answer.status != 200:
                    sys.exit(f"{path} answered {answer.status}")
        server.send_signal(signal.SIGTERM)
        rest, _ = server.communicate(timeout=LIMIT_SEC)
        lines += (pending + rest).decode(errors="replace").splitlines()
        if server.returncode != 0:
            sys.exit(f"the server exited with {server.returncode}:\n" + "\n".join(lines))
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
    print("\n".join(lines))


main()
