#!/usr/bin/env python3
"""Kills the real bubbles-server with SIGKILL at random moments while clients use its account service,
and checks that the account database keeps every acknowledged write.

Each round starts `bubbles-server` on one account database (an SQLite file, or a database of a
throw-away PostgreSQL cluster), and a few client threads sign up, change display names (PATCH /v1/me),
refresh tokens, sign out and sign in again. The server is killed at a random moment (now and then
still starting up). Each thread owns its accounts, so an account's requests never overlap and the order
of its writes is known.

After every kill, from the database itself (all accounts, every round):
  - the SQLite file passes its integrity check;
  - every account that got 201 is there with a password hash; no other address ever appears;
  - every display name is one this account was sent, never older than the last acknowledged one;
  - every refresh token that was issued (and not signed out) is there; one whose sign-out was
    acknowledged is gone, and so is every access token issued under it;
After every restart, through the server (this round's accounts and a few older ones): the account
signs in, /v1/me shows the acknowledged name or a newer one, a signed-out refresh token gets 401.
"""
import argparse
import hashlib
import http.client
import json
import os
import pwd
import random
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

THREADS = 4


def sha256(token):
    return hashlib.sha256(token.encode()).hexdigest()


class Unknown(Exception):
    """The request's outcome is unknown: the server went away before it answered."""


class Account:
    def __init__(self, email, password):
        self.email = email
        self.password = password
        self.acked = False       # the sign-up got 201
        self.names = []          # every display name sent, in order (index 0: the sign-up's)
        self.acked_name = -1     # index of the last name whose write was acknowledged
        self.session = None      # (refresh, access) usable by the next request


class Ledger:
    """What the clients sent and what the server acknowledged."""

    def __init__(self):
        self.lock = threading.Lock()
        self.accounts = {}       # email key -> Account (every sign-up ever sent)
        self.live = {}           # refresh token -> email key (issued and acknowledged, no sign-out sent)
        self.doubtful = {}       # refresh token -> email key (sign-out sent, not answered)
        self.revoked = {}        # refresh token -> email key (sign-out acknowledged)
        self.access = {}         # access token -> refresh token (acknowledged issues)
        self.writes = 0          # acknowledged writes in all


class Client:
    def __init__(self, port, timeout=10):
        self.conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)

    def call(self, method, target, body=None, bearer=None):
        headers = {"Content-Type": "application/json"}
        if bearer:
            headers["Authorization"] = "Bearer " + bearer
        try:
            self.conn.request(method, target, body=json.dumps(body) if body is not None else None,
                              headers=headers)
            r = self.conn.getresponse()
            data = r.read()
        except (OSError, http.client.HTTPException) as e:
            self.conn.close()
            raise Unknown(str(e))
        try:
            return r.status, json.loads(data) if data else {}
        except ValueError:
            return r.status, {"raw": data.decode(errors="replace")}

    def close(self):
        self.conn.close()


class Harness:
    def __init__(self, exe, work, store, seed, pg):
        self.exe = exe
        self.work = work
        self.store = store
        self.pg = pg
        self.rng = random.Random(seed)
        self.seed = seed
        self.ledger = Ledger()
        self.failures = []
        self.round = 0
        self.owned = [[] for _ in range(THREADS)]  # per thread: its accounts' email keys
        self.db = os.path.join(work, "accounts.db") if store == "sqlite" else pg.address("accounts")
        self.stats = {"kills": 0, "kills_starting": 0, "unknown_outcomes": 0, "checks": 0}

    def fail(self, what):
        self.failures.append(f"round {self.round}: {what}")
        print("FAIL", self.failures[-1], file=sys.stderr, flush=True)

    # --- the server ---------------------------------------------------------------------------------

    def start(self):
        proc = subprocess.Popen([self.exe, "--port", "0", "--accounts-db", self.db, "--quiet",
                                 "--signups-per-client", "1000000"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return proc

    def wait_ready(self, proc, limit=20.0):
        """The port once the server listens (its store is open by then); None when it died."""
        box = {}

        def read():
            for line in proc.stdout:
                if "listening on" in line:
                    box["port"] = int(line.rsplit(":", 1)[1])
                    return

        t = threading.Thread(target=read, daemon=True)
        t.start()
        t.join(limit)
        return box.get("port")

    # --- the clients ----------------------------------------------------------------------------------

    def worker(self, index, port, rng, stop):
        led = self.ledger
        client = Client(port)
        mine = self.owned[index]
        try:
            while not stop.is_set():
                usable = [k for k in mine if led.accounts[k].acked]
                choice = rng.random()
                if not usable or choice < 0.12:
                    self.sign_up(client, index, rng, mine)
                    continue
                acc = led.accounts[rng.choice(usable)]
                if acc.session is None:
                    self.sign_in(client, acc)
                elif choice < 0.70:
                    self.rename(client, acc)
                elif choice < 0.85:
                    self.refresh(client, acc)
                elif choice < 0.95:
                    self.sign_out(client, acc)
                else:
                    self.sign_in(client, acc)
        except Unknown:
            with led.lock:
                self.stats["unknown_outcomes"] += 1
        finally:
            client.close()

    def sign_up(self, client, index, rng, mine):
        led = self.ledger
        n = len(led.accounts)
        email = f"R{self.round}.T{index}.N{n}.{rng.randrange(1 << 20)}@Example.org"
        key = email.lower()
        acc = Account(email, f"pw-{rng.randrange(1 << 40):x}")
        acc.names.append(f"{key} #0")
        with led.lock:
            led.accounts[key] = acc
            mine.append(key)
        status, body = client.call("POST", "/v1/signup",
                                   {"email": email, "password": acc.password, "displayName": acc.names[0]})
        if status != 201:
            self.fail(f"sign-up of {email} answered {status} {body}")
            return
        with led.lock:
            acc.acked = True
            acc.acked_name = 0
            acc.session = (body["refreshToken"], body["accessToken"])
            led.live[body["refreshToken"]] = key
            led.access[body["accessToken"]] = body["refreshToken"]
            led.writes += 1

    def sign_in(self, client, acc):
        led = self.ledger
        status, body = client.call("POST", "/v1/signin", {"email": acc.email, "password": acc.password})
        if status != 200:
            self.fail(f"sign-in of {acc.email} answered {status} {body}")
            return
        with led.lock:
            acc.session = (body["refreshToken"], body["accessToken"])
            led.live[body["refreshToken"]] = acc.email.lower()
            led.access[body["accessToken"]] = body["refreshToken"]
            led.writes += 1

    def rename(self, client, acc):
        led = self.ledger
        name = f"{acc.email.lower()} #{len(acc.names)}"
        with led.lock:
            acc.names.append(name)
        status, body = client.call("PATCH", "/v1/me", {"displayName": name}, bearer=acc.session[1])
        if status != 200 or body.get("displayName") != name:
            self.fail(f"rename of {acc.email} answered {status} {body}")
            return
        with led.lock:
            acc.acked_name = len(acc.names) - 1
            led.writes += 1

    def refresh(self, client, acc):
        led = self.ledger
        status, body = client.call("POST", "/v1/token", {"refreshToken": acc.session[0]})
        if status != 200:
            self.fail(f"refresh for {acc.email} answered {status} {body}")
            return
        with led.lock:
            acc.session = (acc.session[0], body["accessToken"])
            led.access[body["accessToken"]] = acc.session[0]
            led.writes += 1

    def sign_out(self, client, acc):
        led = self.ledger
        token = acc.session[0]
        with led.lock:
            led.live.pop(token, None)
            led.doubtful[token] = acc.email.lower()
            acc.session = None
        status, body = client.call("POST", "/v1/signout", {"refreshToken": token})
        if status != 200:
            self.fail(f"sign-out for {acc.email} answered {status} {body}")
            return
        with led.lock:
            del led.doubtful[token]
            led.revoked[token] = acc.email.lower()
            led.writes += 1

    # --- the checks -----------------------------------------------------------------------------------

    def read_db(self):
        """(users {email key: (display name, has hash)}, refresh digests, access refresh digests)."""
        if self.store == "sqlite":
            con = sqlite3.connect(self.db, timeout=10)
            try:
                verdict = con.execute("PRAGMA integrity_check").fetchone()[0]
                if verdict != "ok":
                    self.fail(f"integrity check: {verdict}")
                users = {k: (n, h != "") for k, n, h in
                         con.execute("SELECT email_key, display_name, password_hash FROM users")}
                refresh = {d for (d,) in con.execute("SELECT digest FROM refresh_tokens")}
                access = {(d, r) for d, r in con.execute("SELECT digest, refresh_digest FROM access_tokens")}
            finally:
                con.close()
            return users, refresh, access

        def rows(sql):
            out = self.pg.psql("accounts", sql)
            return [line.split("\t") for line in out.splitlines() if line]

        users = {k: (n, h == "t") for k, n, h in
                 rows("SELECT email_key, display_name, password_hash <> '' FROM users")}
        refresh = {d for (d,) in rows("SELECT digest FROM refresh_tokens")}
        access = {(d, r) for d, r in rows("SELECT digest, refresh_digest FROM access_tokens")}
        return users, refresh, access

    def check_db(self):
        led = self.ledger
        users, refresh, access = self.read_db()
        self.stats["checks"] += 1
        for key, (name, has_hash) in users.items():
            acc = led.accounts.get(key)
            if acc is None:
                self.fail(f"an account never signed up appeared: {key}")
                continue
            if not has_hash:
                self.fail(f"{key} has no password hash")
            if name not in acc.names:
                self.fail(f"{key} has a display name never sent: {name!r}")
            elif acc.names.index(name) < acc.acked_name:
                self.fail(f"{key} went back to {name!r} after {acc.names[acc.acked_name]!r} was acknowledged")
        for key, acc in led.accounts.items():
            if acc.acked and key not in users:
                self.fail(f"acknowledged account {key} is gone")
        for token, key in led.live.items():
            if sha256(token) not in refresh:
                self.fail(f"a live refresh token of {key} is gone")
        revoked_digests = {sha256(t) for t in led.revoked}
        for token, key in led.revoked.items():
            if sha256(token) in refresh:
                self.fail(f"a signed-out refresh token of {key} is back")
        for digest, refresh_digest in access:
            if refresh_digest in revoked_digests:
                self.fail("an access token under a signed-out refresh token is back")
        access_digests = {d for d, _ in access}
        for token, refresh_token in led.access.items():
            if refresh_token in led.live and sha256(token) not in access_digests:
                self.fail(f"an acknowledged access token of {led.live[refresh_token]} is gone")

    def check_server(self, port, recent):
        """Through the restarted server: recent accounts and a few older ones."""
        led = self.ledger
        client = Client(port, timeout=30)
        try:
            older = [k for k, a in led.accounts.items() if a.acked and k not in recent]
            keys = [k for k in recent if led.accounts[k].acked] + self.rng.sample(older, min(3, len(older)))
            for key in keys:
                acc = led.accounts[key]
                status, body = client.call("POST", "/v1/signin", {"email": acc.email, "password": acc.password})
                if status != 200:
                    self.fail(f"acknowledged account {key} cannot sign in: {status} {body}")
                    continue
                # The new session is acknowledged like any other.
                led.live[body["refreshToken"]] = key
                led.access[body["accessToken"]] = body["refreshToken"]
                status, me = client.call("GET", "/v1/me", bearer=body["accessToken"])
                name = me.get("displayName")
                if status != 200 or name not in acc.names or acc.names.index(name) < acc.acked_name:
                    self.fail(f"{key} shows {status} {name!r}; acknowledged {acc.names[acc.acked_name]!r}")
                if acc.session is None:
                    acc.session = (body["refreshToken"], body["accessToken"])
            for token in self.rng.sample(sorted(led.revoked), min(5, len(led.revoked))):
                status, body = client.call("POST", "/v1/token", {"refreshToken": token})
                if status != 401:
                    self.fail(f"a signed-out refresh token of {led.revoked[token]} refreshed: {status} {body}")
        except Unknown as e:
            self.fail(f"the restarted server did not answer: {e}")
        finally:
            client.close()

    def settle_doubts(self):
        """A sign-out the kill cut off: the token may or may not be gone; settle which, from the store."""
        led = self.ledger
        if not led.doubtful:
            return
        _, refresh, _ = self.read_db()
        for token, key in led.doubtful.items():
            if sha256(token) in refresh:
                led.live[token] = key
            else:
                led.revoked[token] = key
        led.doubtful.clear()

    # --- the rounds -----------------------------------------------------------------------------------

    def run(self, kills, max_run):
        recent = []
        while self.stats["kills"] < kills:
            self.round += 1
            proc = self.start()
            starting = self.rng.random() < 0.08
            if starting:
                # Killed while it opens the store.
                time.sleep(self.rng.uniform(0.0, 0.05))
                proc.kill()
                proc.wait()
                proc.stdout.close()
                proc.stderr.close()
                self.stats["kills"] += 1
                self.stats["kills_starting"] += 1
                self.check_db()
                continue
            port = self.wait_ready(proc)
            if port is None:
                proc.kill()
                _, err = proc.communicate()
                self.fail(f"the server did not start: {err[-500:]}")
                return
            self.check_server(port, recent)
            before = set(self.ledger.accounts)
            stop = threading.Event()
            threads = [threading.Thread(target=self.worker,
                                        args=(i, port, random.Random(self.rng.randrange(1 << 30)), stop))
                       for i in range(THREADS)]
            for t in threads:
                t.start()
            time.sleep(self.rng.uniform(0.02, max_run))
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            stop.set()
            for t in threads:
                t.join()
            proc.stdout.close()
            proc.stderr.close()
            self.stats["kills"] += 1
            self.settle_doubts()
            self.check_db()
            recent = [k for k in self.ledger.accounts if k not in before]
            if self.stats["kills"] % 50 == 0:
                print(f"  {self.stats['kills']} kills, {len(self.ledger.accounts)} sign-ups sent, "
                      f"{self.ledger.writes} writes acknowledged, {len(self.failures)} failures", flush=True)
        # One more start checks what the last kill left through the server, then stops it cleanly.
        proc = self.start()
        port = self.wait_ready(proc)
        if port is None:
            self.fail("the server did not start after the last kill")
        else:
            self.check_server(port, recent)
        proc.send_signal(signal.SIGTERM)
        proc.communicate(timeout=20)


class Postgres:
    """A throw-away cluster on a loopback port, run as an unprivileged user when we are root."""

    def __init__(self, work):
        bins = [f"/usr/lib/postgresql/{v}/bin" for v in ("17", "16", "15", "14", "13")]
        self.bin = next((b for b in bins if os.path.exists(b + "/initdb")), None)
        if not self.bin:
            sys.exit("PostgreSQL is not installed")
        self.dir = os.path.join(work, "pg")
        os.mkdir(self.dir)
        self.prefix = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.dir, nobody.pw_uid, nobody.pw_gid)
            os.chmod(work, 0o755)
            self.prefix = ["/usr/sbin/runuser", "-u", "nobody", "--"]
        subprocess.run(self.prefix + [self.bin + "/initdb", "-D", self.dir + "/data", "-A", "trust", "-U",
                                      "bubbles", "--no-sync", "-E", "UTF8"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.proc = subprocess.Popen(
            self.prefix + [self.bin + "/postgres", "-D", self.dir + "/data", "-p", str(self.port), "-k",
                           self.dir, "-c", "listen_addresses=127.0.0.1"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if subprocess.run([self.bin + "/pg_isready", "-h", "127.0.0.1", "-p", str(self.port)],
                              stdout=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)
        else:
            sys.exit("postgres did not start")
        self.psql("postgres", "CREATE DATABASE accounts")

    def address(self, database):
        return f"postgresql://bubbles@127.0.0.1:{self.port}/{database}"

    def psql(self, database, sql):
        return subprocess.run(["psql", "-X", "-q", "-At", "-F", "\t", "-h", "127.0.0.1", "-p", str(self.port),
                               "-U", "bubbles", "-d", database, "-v", "ON_ERROR_STOP=1", "-c", sql],
                              check=True, capture_output=True, text=True).stdout

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True, help="the bubbles-server executable")
    parser.add_argument("--store", choices=("sqlite", "postgres"), default="sqlite")
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--max-run", type=float, default=1.5, help="longest run before a kill, seconds")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    print(f"account kill test ({args.store}): {args.kills} kills, seed {args.seed}", flush=True)
    work = tempfile.mkdtemp(prefix="bubbles-acckill-")
    pg = None
    try:
        if args.store == "postgres":
            pg = Postgres(work)
        harness = Harness(os.path.abspath(args.exe), work, args.store, args.seed, pg)
        begun = time.monotonic()
        harness.run(args.kills, args.max_run)
        led, st = harness.ledger, harness.stats
        print(f"{st['kills']} kills ({st['kills_starting']} while starting), {st['checks']} database checks, "
              f"{len(led.accounts)} sign-ups sent ({sum(a.acked for a in led.accounts.values())} acknowledged), "
              f"{sum(len(a.names) - 1 for a in led.accounts.values())} renames sent, "
              f"{len(led.revoked)} sign-outs acknowledged, {led.writes} writes acknowledged in all, "
              f"{st['unknown_outcomes']} requests cut off by a kill, "
              f"{time.monotonic() - begun:.0f} s in all", flush=True)
        if harness.failures:
            print(f"{len(harness.failures)} failures", file=sys.stderr)
            return 1
        print("nothing lost")
        return 0
    finally:
        if pg:
            pg.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
