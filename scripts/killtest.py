#!/usr/bin/env python3
"""Kills the real game with SIGKILL at random moments and checks that its settings survive.

Each round starts `bubbles --headless` on one settings file with an input script that opens the
settings, moves both volume sliders, may switch the language, closes the window, and lets autoplay
finish the match. Some rounds begin in the tap game's tutorial and skip it first (which stores the
"TutorialTap" flag); others skip the gun game's tutorial ("TutorialGun"), or open the menu's settings
and reset the tutorials (which deletes both flags). Most rounds are killed at a random moment of the
run; some run to the end.

Just before a kill the settings file is read from outside: whatever was committed by then is a
completed write and must be there after the kill. After every kill:
  - the file passes SQLite's integrity check and nothing was moved aside as damaged;
  - every value (volumes, language, tutorial flags) is what the last read saw or what this round was
    about to write, never another;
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
SKIP = (401, 56)  # the tutorials' top bar
MENU_SETTINGS, RESET_TUTORIALS, MENU_BACK = (392, 574), (270, 660), (270, 779)
SLIDER_XS = [280, 305, 330, 355, 380, 405, 430]  # inside the track: both ends would clamp
VOLUME_KEYS = ("SoundBack", "SoundSFX")
LANGUAGE_KEYS = ("LangEN", "LangGER")
# The profile's running totals: they only ever grow. A tap-game match adds its score to the classic one.
TOTAL_KEYS = ("GuestScoreClassic", "GuestScoreArcade", "GuestScoreMultiplayer")
CLASSIC_TOTAL = "GuestScoreClassic"
# Stored (as 1) once a tutorial is done or skipped, deleted by the settings' "Reset tutorials".
FLAG_KEYS = ("TutorialTap", "TutorialGun")
# Kinds of round and how often each comes: (kind, scene, weight).
KINDS = (("settings", "TapGame", 0.55), ("tap_tutorial", "TapTutorial", 0.2),
         ("gun_tutorial", "GunTutorial", 0.1), ("reset", "Menu", 0.15))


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


def script(music_x, sounds_x, switch_language, kind="settings"):
    if kind == "gun_tutorial":
        return f"0.10 tap {SKIP[0]} {SKIP[1]}\n"
    if kind == "reset":
        # After the menu's loader has gone.
        return "".join(f"{t:.2f} tap {x} {y}\n" for t, (x, y) in
                       ((1.0, MENU_SETTINGS), (1.3, RESET_TUTORIALS), (1.5, MENU_BACK)))
    lines = []
    start = 0.0
    if kind == "tap_tutorial":
        lines.append(f"0.10 tap {SKIP[0]} {SKIP[1]}")
        start = 0.3
    lines += [f"{start + 0.10:.2f} tap {GEAR[0]} {GEAR[1]}",
              f"{start + 0.25:.2f} tap {music_x} {MUSIC_Y}",
              f"{start + 0.40:.2f} tap {sounds_x} {SOUNDS_Y}"]
    if switch_language:
        lines.append(f"{start + 0.55:.2f} tap {LANGUAGE[0]} {LANGUAGE[1]}")
    lines.append(f"{start + 0.70:.2f} tap {BACK[0]} {BACK[1]}")
    return "\n".join(lines) + "\n"


def scene_args(kind):
    """The scene and run length of a kind of round (autoplay finishes the tap game's match)."""
    scene = next(k[1] for k in KINDS if k[0] == kind)
    if kind == "gun_tutorial":
        return ["--scene", scene, "--seconds", "3"]
    if kind == "reset":
        return ["--scene", scene, "--seconds", "2"]
    return ["--scene", scene, "--seconds", "70", "--autoplay", "best"]


class Harness:
    def __init__(self, exe, work, seed):
        self.exe = exe
        self.work = work
        self.prefs = os.path.join(work, "prefs.db")
        self.rng = random.Random(seed)
        self.failures = []
        self.round = 0

    def start(self, script_text, log_name, kind="settings"):
        script_path = os.path.join(self.work, "input.txt")
        with open(script_path, "w") as f:
            f.write(script_text)
        log = os.path.join(self.work, log_name)
        if os.path.exists(log):
            os.remove(log)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(
            [self.exe, "--headless"] + scene_args(kind) + [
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
        lengths = {"settings": later[len(later) // 2]}
        for kind, _, _ in KINDS[1:]:
            begun = time.monotonic()
            proc, log = self.start(script(SLIDER_XS[0], SLIDER_XS[0], False, kind), "calibrate.log", kind)
            _, err = proc.communicate()
            lengths[kind] = time.monotonic() - begun
            if proc.returncode != 0:
                sys.exit(f"calibration run ({kind}) failed ({proc.returncode}): {err.decode(errors='replace')}")
        return values, lengths

    def run(self, kills, finish_every):
        volumes, lengths = self.calibrate()
        print("full runs " + ", ".join(f"{k} {v:.2f} s" for k, v in lengths.items()) +
              f"; slider volumes {sorted(round(v, 3) for v in volumes.values())}")
        stats = {"killed": 0, "finished": 0, "writes_seen": 0, "killed_after_writes": 0, "kill_after_s": [],
                 "flag_writes_seen": 0, "kinds": {k[0]: 0 for k in KINDS}}
        before = read_prefs(self.prefs)
        while stats["killed"] < kills:
            self.round += 1
            kind = self.rng.choices([k[0] for k in KINDS], [k[2] for k in KINDS])[0]
            stats["kinds"][kind] += 1
            full_length = lengths[kind]
            music_x, sounds_x = self.rng.choice(SLIDER_XS), self.rng.choice(SLIDER_XS)
            switch = self.rng.random() < 0.5 and kind in ("settings", "tap_tutorial")
            now_lang = language_of(before) or "en"
            target = {"lang": ("de" if now_lang == "en" else "en") if switch else now_lang}
            if kind in ("settings", "tap_tutorial"):
                target.update({"SoundBack": volumes[music_x], "SoundSFX": volumes[sounds_x]})
            else:
                target.update({k: before.get(k) for k in VOLUME_KEYS})
            for key in FLAG_KEYS:
                target[key] = None if kind == "reset" else before.get(key)
            if kind == "tap_tutorial":
                target["TutorialTap"] = 1
            if kind == "gun_tutorial":
                target["TutorialGun"] = 1
            target["kind"] = kind
            finish = self.round % finish_every == 0
            proc, log = self.start(script(music_x, sounds_x, switch, kind), "round.log", kind)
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
                stats["flag_writes_seen"] += sum(1 for k in FLAG_KEYS if before.get(k) != seen.get(k))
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
        for key in FLAG_KEYS:
            # A flag is there or not; what was read before the kill is durable, as for the volumes.
            allowed = {target[key]}
            if not complete:
                allowed.add((seen if seen is not None else before).get(key))
            if after.get(key) not in allowed:
                self.fail(f"{key} is {after.get(key)}, expected one of {allowed}")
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
        if complete and target["kind"] in ("gun_tutorial", "reset"):
            if after.get(CLASSIC_TOTAL, 0) != before.get(CLASSIC_TOTAL, 0):
                self.fail(f"{CLASSIC_TOTAL} changed in a round that played no tap match")
        elif complete:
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
              f"({stats['writes_seen']} changed values read just before those kills, "
              f"{stats['flag_writes_seen']} of them tutorial flags), rounds by kind {stats['kinds']}, "
              f"{time.monotonic() - begun:.0f} s in all")
        if harness.failures:
            print(f"{len(harness.failures)} failures", file=sys.stderr)
            return 1
        print("nothing lost")
        return 0


if __name__ == "__main__":
    sys.exit(main())
