#!/usr/bin/env python3
"""Unauthenticated /dev-idp/authorize calls that nobody redeems, against a fresh bubbles-server --dev-idp.

    dev_idp_flood.py SERVER_EXE

50000 calls on one kept-alive connection, each with a 4 KB redirect path and a 2 KB nonce; prints the
server's memory before and after and the time per call of the first and last 2000.
"""
import http.client
import re
import subprocess
import sys
import time

exe = sys.argv[1]
p = subprocess.Popen([exe, "--bind", "127.0.0.1", "--port", "0", "--dev-idp", "--no-accounts", "--quiet"], stdout=subprocess.PIPE, text=True)
port = None
while port is None:
    m = re.search(r"listening on 127.0.0.1:(\d+)", p.stdout.readline())
    if m: port = int(m.group(1))
def rss():
    return int(re.search(r"VmRSS:\s+(\d+)", open(f"/proc/{p.pid}/status").read()).group(1)) // 1024
c = http.client.HTTPConnection("127.0.0.1", port)
q = "/dev-idp/authorize?response_type=code&client_id=bubbles-desktop&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2F" + "x" * 4000 + "&scope=openid&state=s&nonce=" + "n" * 2000 + "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256"
start_rss = rss()
def batch(n):
    t = time.perf_counter()
    for _ in range(n):
        c.request("GET", q); r = c.getresponse(); r.read()
    return (time.perf_counter() - t) / n * 1e6
first = batch(2000)
for _ in range(23): batch(2000)
last = batch(2000)
print(f"rss {start_rss} -> {rss()} MiB; per call first 2000: {first:.0f} us, last 2000: {last:.0f} us")
p.terminate(); p.wait()
