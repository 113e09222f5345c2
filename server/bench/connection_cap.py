#!/usr/bin/env python3
"""Connections at the server's socket cap, the header deadline and the accept back-off, measured.

    connection_cap.py SERVER [--files 256] [--header-timeout 2] [--extra 200]

Starts SERVER (bubbles-server) on a free loopback port with FILES open files (soft and hard), so that
its cap is FILES - 64 connections; opens that many half-sent requests (a request line, no end of head)
and EXTRA more, and counts which were held and which were told 503 and closed; times how long the held
ones stay before the header deadline closes them; measures the server's CPU while it is at its cap.
Then lowers the running server's file limit below what it holds (prlimit), so that accept itself fails,
keeps connecting for 5 s and measures the server's CPU and its "accept failed" lines; raises the limit
again and checks that a plain request is answered. Prints one JSON line.
"""
import argparse
import json
import os
import re
import resource
import socket
import subprocess
import tempfile
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def half_sent(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    s.sendall(b"GET /v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\n")
    return s


def answer_of(s, wait):
    """What the server sent before closing, or None while it keeps the connection open."""
    s.settimeout(wait)
    data = b""
    try:
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return data
            data += chunk
    except socket.timeout:
        return None if not data else data
    except OSError:
        return data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("server")
    ap.add_argument("--files", type=int, default=256)
    ap.add_argument("--header-timeout", type=int, default=2)
    ap.add_argument("--extra", type=int, default=200)
    args = ap.parse_args()
    resource.setrlimit(resource.RLIMIT_NOFILE, (8192, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
    data = tempfile.mkdtemp()
    log = open(os.path.join(data, "log"), "w+")
    limit = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (args.files, args.files))
    server = subprocess.Popen([args.server, "--bind", "127.0.0.1", "--port", "0", "--header-timeout",
                               str(args.header_timeout), "--accounts-db", os.path.join(data, "a.db")],
                              stdout=log, stderr=subprocess.STDOUT, preexec_fn=limit)
    port = cap = None
    for _ in range(100):
        text = open(log.name).read()
        m = re.search(r"listening on 127\.0\.0\.1:(\d+)", text)
        c = re.search(r"connections at most (\d+)", text)
        if m and c:
            port, cap = int(m.group(1)), int(c.group(1))
            break
        time.sleep(0.1)
    out = {"open_files": args.files, "cap": cap}

    # At the cap: the first `cap` are held (no answer), the rest told 503 and closed at once.
    opened = time.monotonic()
    conns = [half_sent(port) for _ in range(cap + args.extra)]
    time.sleep(0.5)
    held, refused, other = 0, 0, 0
    for s in conns[cap:]:
        a = answer_of(s, 2)
        if a is None:
            held += 1
        elif a.startswith(b"HTTP/1.1 503"):
            refused += 1
        else:
            other += 1
    cpu0 = cpu_seconds(server.pid)
    time.sleep(1)
    out["cpu_at_cap_per_s"] = round(cpu_seconds(server.pid) - cpu0, 3)
    out["beyond_cap"] = {"tried": args.extra, "told_503": refused, "held": held, "other": other}
    # The held ones: closed by the header deadline, counted from the start of their read.
    closed_after = []
    for s in conns[:cap]:
        a = answer_of(s, args.header_timeout + 10)
        closed_after.append(time.monotonic() - opened)
        s.close()
    out["held_closed_by_header_deadline_s"] = {"first": round(min(closed_after), 2),
                                               "last": round(max(closed_after), 2)}

    # Accept itself failing: the running server may open no more files than it holds now.
    fds = len(os.listdir(f"/proc/{server.pid}/fd"))
    resource.prlimit(server.pid, resource.RLIMIT_NOFILE, (fds, args.files))
    log.seek(0, os.SEEK_END)
    before = open(log.name).read().count("accept failed")
    cpu0, end, tries = cpu_seconds(server.pid), time.monotonic() + 5, []
    while time.monotonic() < end:
        try:
            tries.append(socket.create_connection(("127.0.0.1", port), timeout=1))
        except OSError:
            pass
        if len(tries) > 50:
            for s in tries:
                s.close()
            tries = []
        time.sleep(0.01)
    cpu = cpu_seconds(server.pid) - cpu0
    for s in tries:
        s.close()
    lines = open(log.name).read()
    out["accept_failing_5s"] = {"server_cpu_s": round(cpu, 3),
                                "log_lines": lines.count("accept failed") - before,
                                "last_line": ([l for l in lines.splitlines() if "accept failed" in l] or [""])[-1]}
    resource.prlimit(server.pid, resource.RLIMIT_NOFILE, (args.files, args.files))
    answered = False
    for _ in range(100):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=2)
            s.sendall(b"GET /v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            answered = (answer_of(s, 3) or b"").startswith(b"HTTP/1.1 401")
            s.close()
        except OSError:
            pass
        if answered:
            break
        time.sleep(0.1)
    out["answers_again_after"] = answered
    server.terminate()
    server.wait(10)
    print(json.dumps(out))


main()
