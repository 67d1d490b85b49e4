#!/usr/bin/env python3
"""Plays level 1 through the automation protocol with touches and holds only, as a phone player would,
and writes the session (requests with '>', replies with '<') to a file.

  scripts/touch_session.py ./build/colossus docs/automation-touch-session.txt

It reads the screen (find, get, state, log) to decide; it acts only by touch and hold. It exits with 1 when
the level is not won, so it runs as a test too.
"""
import json
import math
import subprocess
import sys
import tempfile

game, out = sys.argv[1], sys.argv[2]
proc = subprocess.Popen([game, "--automation", "--headless", "--data-dir", tempfile.mkdtemp()],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
transcript = []
counter = 0


def ask(request):
    global counter
    counter += 1
    request = dict(request, id=counter)
    line = json.dumps(request, ensure_ascii=False, separators=(",", ":"))
    proc.stdin.write(line + "\n")
    proc.stdin.flush()
    reply = proc.stdout.readline().strip()
    transcript.append("> " + line)
    transcript.append("< " + reply)
    r = json.loads(reply)
    if not r["ok"]:
        raise SystemExit("refused: " + line + " -> " + reply)
    return r


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def tap_at(rect):
    x, y = centre(rect)
    ask({"op": "touch", "action": "down", "finger": 1, "x": x, "y": y})
    ask({"op": "touch", "action": "up", "finger": 1, "x": x, "y": y})


def tap(name):
    tap_at(ask({"op": "find", "name": name})["objects"][0]["rect"])


def on_screen(name):
    """Where a control of that name is on the screen now, or None."""
    for o in ask({"op": "find", "name": name})["objects"]:
        if o["activeInHierarchy"] and "rect" in o:
            return o["rect"]
    return None


ask({"op": "load", "scene": "GamePlay"})
tap("ObjectiveOK")
stick = ask({"op": "find", "name": "Joystick"})["objects"][0]["rect"]
stick_centre = centre(stick)
attack = centre(ask({"op": "find", "name": "Attack"})["objects"][0]["rect"])
reach = 80.0  # the stick's travel for a full tilt, reference pixels
finger_down = False
last_slam = -10.0
kinds = {"Enemy": "targetEnemies", "Destroyable": "targetDestruction", "Pedestrians": "targetPeople"}
won = False
for turn in range(400):
    state = ask({"op": "state"})
    left = state["static"]
    if all(left[k] <= 0 for k in kinds.values()):
        won = True
        break
    if state["timeScale"] == 0:
        # A message that stops the game until it is read: the typed mission text, a mission done.
        for ok in ("OkButton", "MissionOK"):
            rect = on_screen(ok)
            if rect:
                tap_at(rect)
                break
        else:
            ask({"op": "step", "frames": 15})
        continue
    hero = ask({"op": "find", "tag": "Player"})["objects"][0]["position"]
    camera = ask({"op": "find", "name": "MainCamera"})["objects"][0]["position"]
    best = None
    for tag, counter_name in kinds.items():
        if left[counter_name] <= 0:
            continue
        for o in ask({"op": "find", "tag": tag})["objects"]:
            p = o["position"]
            d = math.hypot(p[0] - hero[0], p[2] - hero[2])
            if best is None or d < best[0]:
                best = (d, p)
    if best is None:
        ask({"op": "step", "frames": 30})
        continue
    d, goal = best
    t = state["time"]
    if d < 9.0 and t - last_slam > 3.0:
        # The slam (砸) is a tap.
        ask({"op": "touch", "action": "down", "finger": 1, "x": attack[0], "y": attack[1]})
        ask({"op": "touch", "action": "up", "finger": 1, "x": attack[0], "y": attack[1]})
        ask({"op": "hold", "name": "PunchButton", "frames": 20})
        last_slam = t
    fx, fz = hero[0] - camera[0], hero[2] - camera[2]
    n = math.hypot(fx, fz) or 1.0
    fx, fz = fx / n, fz / n
    dx, dz = goal[0] - hero[0], goal[2] - hero[2]
    m = math.hypot(dx, dz) or 1.0
    dx, dz = dx / m, dz / m
    strength = 0.0 if d < 3.0 else 1.0
    tilt_x = (dx * fz - dz * fx) * strength
    tilt_y = (dx * fx + dz * fz) * strength
    x = stick_centre[0] + tilt_x * reach
    y = stick_centre[1] - tilt_y * reach
    if not finger_down:
        ask({"op": "touch", "action": "down", "finger": 0, "x": stick_centre[0], "y": stick_centre[1]})
        finger_down = True
    ask({"op": "touch", "action": "move", "finger": 0, "x": round(x, 1), "y": round(y, 1)})
    ask({"op": "step", "frames": 15})
if finger_down:
    ask({"op": "touch", "action": "up", "finger": 0, "x": stick_centre[0], "y": stick_centre[1]})
ask({"op": "wait", "seconds": 1})
ask({"op": "step", "frames": 2})
ask({"op": "log"})
ask({"op": "find", "name": "levelWin"})
ask({"op": "quit"})
proc.wait()
with open(out, "w", encoding="utf-8") as f:
    f.write("\n".join(transcript) + "\n")
touches = sum(1 for line in transcript if line.startswith('> {"op":"touch"'))
holds = sum(1 for line in transcript if line.startswith('> {"op":"hold"'))
print("won" if won else "not won", "after", counter, "requests,", touches, "touches and", holds, "holds,",
      "%.1f s of game time" % state["time"])
sys.exit(0 if won else 1)
