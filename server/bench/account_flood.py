#!/usr/bin/env python3
"""Hostile sign-ins against a running bubbles-server, and how long a bystander waits meanwhile.

    account_flood.py PORT [--hostile N] [--probes K | --seconds S] [--hostile-from A] [--probe-from B]

N connections from 127.0.0.1 (A) each keep one sign-in with a wrong password in flight (a new one as soon
as the last is answered, whatever the answer), in a process of their own. Meanwhile, from 127.0.0.2 (B),
K times (or once a second for S seconds): a sign-in of a real account and a GET /v1/me with its token,
each timed from send to answer on a fresh connection; a probe that fails to connect or gets no answer is
counted as lost. Prints one JSON line.
"""
import argparse
import asyncio
import json
import signal
import socket
import statistics
import subprocess
import sys
import time


def request(method, target, body=None, bearer=None):
    head = f"{method} {target} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    if bearer:
        head += f"Authorization: Bearer {bearer}\r\n"
    data = b""
    if body is not None:
        data = json.dumps(body).encode()
        head += f"Content-Type: application/json\r\nContent-Length: {len(data)}\r\n"
    return head.encode() + b"\r\n" + data


async def read_answer(reader):
    head = await reader.readuntil(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split(" ")[1])
    length = 0
    for line in lines[1:]:
        if line.lower().startswith("content-length:"):
            length = int(line.split(":", 1)[1])
    body = await reader.readexactly(length) if length else b""
    return status, body


async def call(port, local, method, target, body=None, bearer=None):
    reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(local, 0))
    start = time.perf_counter()
    writer.write(request(method, target, body, bearer))
    status, answer = await read_answer(reader)
    elapsed = time.perf_counter() - start
    writer.close()
    return status, answer, elapsed


async def hostile(port, index, counts, stop, local):
    # A new unknown address every time: each costs a hash, and none reaches the lockout.
    sent = 0
    while not stop.is_set():
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(local, 0))
            while not stop.is_set():
                sent += 1
                body = {"email": f"victim{index}-{sent}@example.org", "password": "not the password"}
                writer.write(request("POST", "/v1/signin", body))
                status, _ = await read_answer(reader)
                counts[status] = counts.get(status, 0) + 1
            writer.close()
        except (OSError, asyncio.IncompleteReadError):
            counts["closed"] = counts.get("closed", 0) + 1
            await asyncio.sleep(0.05)


PROBE_FROM = "127.0.0.2"


def blocking_call(port, method, target, body=None, bearer=None):
    """One request from PROBE_FROM on a fresh connection: (status, body, seconds from send to answer)."""
    with socket.create_connection(("127.0.0.1", port), timeout=120, source_address=(PROBE_FROM, 0)) as s:
        start = time.perf_counter()
        s.sendall(request(method, target, body, bearer))
        data = b""
        while b"\r\n\r\n" not in data:
            data += s.recv(65536)
        head, _, rest = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        length = next((int(l.split(":", 1)[1]) for l in lines if l.lower().startswith("content-length:")), 0)
        while len(rest) < length:
            rest += s.recv(65536)
        return int(lines[0].split(" ")[1]), rest[:length], time.perf_counter() - start


async def flood(port, count, local):
    """Until SIGTERM; then prints the answers the hostile connections got."""
    counts, stop = {}, asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    tasks = [asyncio.create_task(hostile(port, i, counts, stop, local)) for i in range(count)]
    await stop.wait()
    for t in tasks:
        t.cancel()
    await asyncio.gather(*tasks, return_exceptions=True)
    print(json.dumps({str(k): v for k, v in counts.items()}))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int)
    ap.add_argument("--hostile", type=int, default=1000)
    ap.add_argument("--probes", type=int, default=10)
    ap.add_argument("--seconds", type=float, default=0)
    ap.add_argument("--hostile-from", default="127.0.0.1")
    ap.add_argument("--probe-from", default="127.0.0.2")
    ap.add_argument("--flood", action="store_true")  # internal: be the flooding process
    args = ap.parse_args()
    port = args.port
    if args.flood:
        return asyncio.run(flood(port, args.hostile, args.hostile_from))
    global PROBE_FROM
    PROBE_FROM = args.probe_from

    account = {"email": "bystander@example.org", "password": "correct horse battery"}
    status, _, _ = blocking_call(port, "POST", "/v1/signup", dict(account, displayName="By"))
    if status not in (201, 409):
        raise SystemExit(f"sign-up answered {status}")
    flooder = subprocess.Popen([sys.executable, __file__, str(port), "--hostile", str(args.hostile), "--flood",
                                "--hostile-from", args.hostile_from], stdout=subprocess.PIPE, text=True)
    time.sleep(2)  # every hostile connection has its sign-in in flight
    signin, me, statuses, lost = [], [], [], 0
    began = time.monotonic()
    slowest = []  # (seconds, which, at): the slowest probes and when they ran
    end = time.monotonic() + args.seconds
    probes = 0
    while (probes < args.probes) if args.seconds <= 0 else (time.monotonic() < end):
        probes += 1
        try:
            status, answer, elapsed = blocking_call(port, "POST", "/v1/signin", account)
            signin.append(elapsed)
            slowest.append((round(elapsed * 1000, 1), "signin", round(time.monotonic() - began, 1)))
            statuses.append(status)
            if status == 200:
                token = json.loads(answer)["accessToken"]
                status, _, elapsed = blocking_call(port, "GET", "/v1/me", bearer=token)
                me.append(elapsed)
                slowest.append((round(elapsed * 1000, 1), "me", round(time.monotonic() - began, 1)))
                statuses.append(status)
        except (OSError, ValueError, KeyError):
            lost += 1
        time.sleep(0.2 if args.seconds <= 0 else 1.0)
    flooder.terminate()
    hostile_answers = json.loads(flooder.communicate()[0] or "{}")

    def figures(xs):
        if not xs:
            return None
        ordered = sorted(xs)
        p99 = ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]
        return {"median_ms": round(statistics.median(xs) * 1000, 1), "p99_ms": round(p99 * 1000, 1),
                "max_ms": round(max(xs) * 1000, 1)}

    print(json.dumps({"hostile": args.hostile, "signin": figures(signin), "me": figures(me),
                      "probe_statuses": statuses, "lost": lost, "hostile_answers": hostile_answers,
                      "slowest_ms_what_at_s": sorted(slowest, reverse=True)[:4]}))


main()
