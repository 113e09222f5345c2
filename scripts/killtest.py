#!/usr/bin/env python3
"""Kills the real game with SIGKILL at random moments and checks that its settings survive.

Each round starts `bubbles --headless` on one settings file with an input script that opens the
settings, moves both volume sliders, may switch the language, closes the window, and lets autoplay
finish the match. Most rounds are killed at a random moment of the run; some run to the end.

Just before a kill the settings file is read from outside: whatever was committed by then is a
completed write and must be there after the kill. After every kill:
  - the file passes SQLite's integrity check and nothing was moved aside as damaged;
  - every value is what the last read saw or what this round was about to write, never another;
  - no total goes down, and a finished match has added its score to the profile's total;
  - the next start opens the settings without a warning or error about them.
Rounds that ran to the end must have stored exactly what they wrote.
"""
import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Screen points of the 540 x 960 headless screen (settings button, sliders, language, back).
GEAR = (268, 55)
MUSIC_Y, SOUNDS_Y = 370, 440
LANGUAGE = (365, 510)
BACK = (170, 620)
SLIDER_XS = [280, 305, 330, 355, 380, 405, 430]  # inside the track: both ends would clamp
VOLUME_KEYS = ("SoundBack", "SoundSFX")
LANGUAGE_KEYS = ("LangEN", "LangGER")
# The profile's running totals: they only ever grow. A tap-game match adds its score to the classic one.
TOTAL_KEYS = ("GuestScoreClassic", "GuestScoreArcade", "GuestScoreMultiplayer")
CLASSIC_TOTAL = "GuestScoreClassic"


def read_prefs(path):
    """The committed settings as {key: value}; {} when there is no file yet."""
    if not os.path.exists(path):
        return {}
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        return {k: v for k, v in con.execute("SELECT key, value FROM prefs")}
    except sqlite3.OperationalError as e:
        if "no such table" in str(e):
            return {}
        raise
    finally:
        con.close()


def integrity(path):
    con = sqlite3.connect(path, timeout=5)
    try:
        return con.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        con.close()


def final_score(stdout):
    """The score of the run's end line, None when it printed none."""
    for line in reversed(stdout.decode(errors="replace").splitlines()):
        try:
            state = json.loads(line)
        except ValueError:
            continue
        if isinstance(state, dict) and state.get("event") == "end":
            return state.get("score")
    return None


def language_of(prefs):
    # The game reads English first when both are there (a switch killed half-way).
    if "LangEN" in prefs:
        return "en"
    if "LangGER" in prefs:
        return "de"
    return None


def script(music_x, sounds_x, switch_language):
    lines = [f"0.10 tap {GEAR[0]} {GEAR[1]}",
             f"0.25 tap {music_x} {MUSIC_Y}",
             f"0.40 tap {sounds_x} {SOUNDS_Y}"]
    if switch_language:
        lines.append(f"0.55 tap {LANGUAGE[0]} {LANGUAGE[1]}")
    lines.append(f"0.70 tap {BACK[0]} {BACK[1]}")
    return "\n".join(lines) + "\n"


class Harness:
    def __init__(self, exe, work, seed):
        self.exe = exe
        self.work = work
        self.prefs = os.path.join(work, "prefs.db")
        self.rng = random.Random(seed)
        self.failures = []
        self.round = 0

    def start(self, script_text, log_name):
        script_path = os.path.join(self.work, "input.txt")
        with open(script_path, "w") as f:
            f.write(script_text)
        log = os.path.join(self.work, log_name)
        if os.path.exists(log):
            os.remove(log)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(
            [self.exe, "--headless", "--scene", "TapGame", "--seconds", "70", "--autoplay", "best",
             "--seed", str(self.rng.randrange(1 << 30)), "--prefs", self.prefs, "--log", log,
             "--input", script_path, "--print-state"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        return proc, log

    def fail(self, what):
        self.failures.append(f"round {self.round}: {what}")
        print("FAIL", self.failures[-1], file=sys.stderr)

    def check_log(self, log):
        """The run's log must not warn about the settings it opened."""
        if not os.path.exists(log):
            return
        with open(log, errors="replace") as f:
            for line in f:
                if "Prefs:" in line:
                    self.fail("the game reported: " + line.strip())

    def calibrate(self):
        """Slider positions to stored volumes, from full runs; also the length of a full run."""
        values = {}
        lengths = []
        for x in SLIDER_XS:
            begun = time.monotonic()
            proc, log = self.start(script(x, x, False), "calibrate.log")
            _, err = proc.communicate()
            lengths.append(time.monotonic() - begun)
            if proc.returncode != 0:
                sys.exit(f"calibration run failed ({proc.returncode}): {err.decode(errors='replace')}")
            prefs = read_prefs(self.prefs)
            values[x] = prefs["SoundBack"]
            if abs(prefs["SoundSFX"] - values[x]) > 1e-6:
                sys.exit("the two sliders store different values for one position")
        if len(set(values.values())) != len(values):
            sys.exit("slider positions do not give distinct volumes")
        # The first start may draw and cache the art; the runs after it are what the rounds take.
        later = sorted(lengths[1:])
        return values, later[len(later) // 2]

    def run(self, kills, finish_every):
        volumes, full_length = self.calibrate()
        print(f"full run {full_length:.2f} s; slider volumes {sorted(round(v, 3) for v in volumes.values())}")
        stats = {"killed": 0, "finished": 0, "writes_seen": 0, "killed_after_writes": 0, "kill_after_s": []}
        before = read_prefs(self.prefs)
        while stats["killed"] < kills:
            self.round += 1
            music_x, sounds_x = self.rng.choice(SLIDER_XS), self.rng.choice(SLIDER_XS)
            switch = self.rng.random() < 0.5
            now_lang = language_of(before) or "en"
            target = {"SoundBack": volumes[music_x], "SoundSFX": volumes[sounds_x],
                      "lang": ("de" if now_lang == "en" else "en") if switch else now_lang}
            finish = self.round % finish_every == 0
            proc, log = self.start(script(music_x, sounds_x, switch), "round.log")
            seen = None
            if not finish:
                # Half the kills anywhere in the run, half in its second half, where the writes are
                # (the first half is mostly start-up).
                if self.rng.random() < 0.5:
                    moment = self.rng.uniform(0.0, full_length * 1.1)
                else:
                    moment = self.rng.uniform(full_length * 0.5, full_length)
                time.sleep(moment)
                seen = read_prefs(self.prefs)
                proc.send_signal(signal.SIGKILL)
            out, err = proc.communicate()
            killed = proc.returncode == -signal.SIGKILL
            if not killed and proc.returncode != 0:
                self.fail(f"the game exited with {proc.returncode}: {err.decode(errors='replace')[-400:]}")
            if killed:
                stats["killed"] += 1
                stats["kill_after_s"].append(moment)
            else:
                stats["finished"] += 1
            self.check_log(log)
            if not killed:
                target["score"] = final_score(out)
            self.check_after(before, seen, target, complete=not killed)
            after = read_prefs(self.prefs)
            if seen is not None and killed:
                changed = sum(1 for k in seen if before.get(k) != seen[k])
                stats["writes_seen"] += changed
                stats["killed_after_writes"] += changed > 0
            before = after
            if stats["killed"] and stats["killed"] % 50 == 0 and killed:
                print(f"  {stats['killed']} kills, {stats['finished']} finished, "
                      f"{len(self.failures)} failures", flush=True)
        # One more start opens what the last kill left.
        proc, log = self.start(script(SLIDER_XS[0], SLIDER_XS[0], False), "last.log")
        proc.communicate()
        self.check_log(log)
        return stats

    def check_after(self, before, seen, target, complete):
        if any(name.endswith(".damaged") for name in os.listdir(self.work)):
            self.fail("the settings file was found damaged and moved aside")
            return
        verdict = integrity(self.prefs) if os.path.exists(self.prefs) else "ok"
        if verdict != "ok":
            self.fail(f"integrity check: {verdict}")
        after = read_prefs(self.prefs)
        for key in VOLUME_KEYS:
            allowed = {target[key]}
            if not complete:
                allowed.add(before.get(key))
                if seen is not None and seen.get(key) is not None:
                    # What was read before the kill is durable: only this round's own value may replace it.
                    allowed = {seen[key], target[key]}
            if after.get(key) not in allowed:
                self.fail(f"{key} is {after.get(key)}, expected one of {allowed}")
        lang_allowed = {target["lang"]}
        if not complete:
            lang_allowed.add(language_of(seen if seen is not None else before))
            if language_of(before) is None:
                lang_allowed.add(None)
        if language_of(after) not in lang_allowed:
            self.fail(f"language is {language_of(after)}, expected one of {lang_allowed}")
        for key in TOTAL_KEYS:
            for earlier in (before, seen or {}):
                if key in earlier and after.get(key, 0) < earlier[key]:
                    self.fail(f"total {key} went down from {earlier[key]} to {after.get(key)}")
        if complete:
            if target.get("score") is None:
                self.fail("a finished run printed no final score")
            elif after.get(CLASSIC_TOTAL, 0) != before.get(CLASSIC_TOTAL, 0) + target["score"]:
                self.fail(f"{CLASSIC_TOTAL} is {after.get(CLASSIC_TOTAL)}, expected "
                          f"{before.get(CLASSIC_TOTAL, 0)} + {target['score']}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--finish-every", type=int, default=10, help="every Nth round runs to its end")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    print(f"kill test: {args.kills} kills, seed {args.seed}")
    with tempfile.TemporaryDirectory(prefix="bubbles-kill-") as work:
        harness = Harness(os.path.abspath(args.exe), work, args.seed)
        begun = time.monotonic()
        stats = harness.run(args.kills, args.finish_every)
        moments = sorted(stats["kill_after_s"])
        print(f"{stats['killed']} kills (after {moments[0]:.3f} to {moments[-1]:.3f} s, median "
              f"{moments[len(moments) // 2]:.3f} s), {stats['finished']} rounds ran to the end, "
              f"{stats['killed_after_writes']} kills after the round had stored changes "
              f"({stats['writes_seen']} changed values read just before those kills), "
              f"{time.monotonic() - begun:.0f} s in all")
        if harness.failures:
            print(f"{len(harness.failures)} failures", file=sys.stderr)
            return 1
        print("nothing lost")
        return 0


if __name__ == "__main__":
    sys.exit(main())
