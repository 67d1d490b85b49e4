#!/usr/bin/env python3
"""Plays the browser build in headless Chromium as a person would, through the DevTools protocol.

Opens the page, waits for the main menu, taps (real touch and mouse events on the canvas) through the privacy
notice, Play, the character and level 1, checks that the canvas shows the level, then reloads and checks
that the stored answer to the notice is still there. The game is only asked where it stands (the
automation's "state", "find" and "settings"); nothing is set or won behind its back.

Given the build's folder too, a phone pass follows (phone_pass): the page at phone size, as an installed app,
played by taps, offline and through an update.

Usage: browser_check.py URL OUT-DIR [BUILD-DIR]   (Chromium on the PATH as `chromium`)
"""
import base64
import json
import math
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

REF_W, REF_H = 1280, 720


class Socket:
    """A WebSocket client, just what DevTools needs: text frames, client masking, no extensions."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host, _, path = url[5:].partition("/")
        name, _, port = host.partition(":")
        self.sock = socket.create_connection((name, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.sock.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("DevTools refused the WebSocket: " + head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        n = len(data)
        head = bytes([0x81])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            out += chunk
        return out

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            op = b0 & 0x0F
            if op == 8:
                raise RuntimeError("DevTools closed the connection")
            if op in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()


class Page:
    def __init__(self, ws, session, console=None):
        self.ws, self.session, self.next_id, self.console = ws, session, 1, console

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        message = {"id": my, "method": method, "params": params}
        if self.session:
            message["sessionId"] = self.session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("method") in ("Runtime.consoleAPICalled", "Runtime.exceptionThrown") and self.console:
                p = reply["params"]
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])) \
                    if "args" in p else json.dumps(p.get("exceptionDetails", {}))[:2000]
                self.console.write(f"{p.get('type', 'exception')}: {text}\n")
                self.console.flush()
            if reply.get("id") == my:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def js(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page: " + json.dumps(r["exceptionDetails"])[:400])
        return r["result"].get("value")

    def game(self, request):
        """One automation request to the running game; None until the game has started."""
        return self.js("(typeof Module !== 'undefined' && Module.command && Module.colossusStore) ? "
                       f"Module.command({json.dumps(request)}) : null")

    def wait_for(self, what, test, timeout=120.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = test()
            if value:
                return value
            time.sleep(0.1)
        raise RuntimeError(f"timed out waiting for {what}")

    def scene(self):
        s = self.game({"op": "state"})
        return s["scene"] if s and s.get("ok") and not s["loadPending"] else None

    def frames_later(self, frames):
        """The game's state once it has run that many more frames."""
        start = self.game({"op": "state"})["frame"]
        return self.wait_for(f"{frames} frames", lambda: (lambda s: s if s["frame"] >= start + frames else None)(
            self.game({"op": "state"})), 60)

    def tap(self, name, mouse=False):
        """A finger (or the mouse's left button) down and up on the centre of the named on-screen control,
        on the canvas itself."""
        def placed():
            found = self.game({"op": "find", "name": name})
            objects = [o for o in (found or {}).get("objects", []) if o.get("activeInHierarchy") and "rect" in o]
            return objects[0] if objects else None
        obj = self.wait_for(f"'{name}' on the screen", placed, 30)
        x, y, w, h = obj["rect"]
        box = self.js("(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        px = box[0] + (x + w / 2) * box[2] / REF_W
        py = box[1] + (y + h / 2) * box[3] / REF_H
        if mouse:
            self.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
            self.call("Input.dispatchMouseEvent", type="mousePressed", x=px, y=py, button="left", clickCount=1)
            time.sleep(0.15)
            self.call("Input.dispatchMouseEvent", type="mouseReleased", x=px, y=py, button="left", clickCount=1)
        else:
            self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": px, "y": py, "id": 1}])
            time.sleep(0.15)  # a few frames with the finger down, as a person's tap has
            self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(0.15)

    def screenshot(self, file):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        with open(file, "wb") as f:
            f.write(data)
        return decode_png(data)


def decode_png(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, [[tuple(r[x * bpp:x * bpp + 3]) for x in range(0, width, 4)] for r in rows[::4]]


def colours(picture):
    return len({p for row in picture[2] for p in row})


def difference(a, b):
    """Share of sampled pixels that differ clearly between two pictures of one size."""
    pa, pb = a[2], b[2]
    total = changed = 0
    for ra, rb in zip(pa, pb):
        for x, y in zip(ra, rb):
            total += 1
            changed += sum(abs(i - j) for i, j in zip(x, y)) > 48
    return changed / max(total, 1)


def check_enemy_walks_round_a_building(batch, tap, screen, failures):
    """An enemy put where a building stands between it and the hero finds its way round to the hero. An agent
    that walked straight would go through the building: its track would be shorter than the way round.
    `batch` sends a list of automation requests and returns their replies; `tap` taps a control by name;
    `screen(w, h)` sizes the page. Every frame is drawn in software, so the walk runs on a small screen, in
    frames of 0.1 s (the page's own longest), with the requests in batches."""
    began = time.monotonic()
    game = lambda request: batch([request])[0]
    for _ in range(20):  # the level's typed message stops the game until it is read
        if game({"op": "state"})["timeScale"] == 0:
            tap("OkButton")
            break
        game({"op": "step", "frames": 6})
    screen(320, 180)
    try:
        walk_round_a_building(batch, game, failures)
    finally:
        screen(REF_W, REF_H)
    print(f"web: the check of the walk round a building took {time.monotonic() - began:.1f} s")


def walk_round_a_building(batch, game, failures):
    import math
    game({"op": "key", "key": "Space"})  # a jump calls up enemies near the hero
    hero = next((o for o in game({"op": "find", "tag": "Player"})["objects"] if o["activeInHierarchy"]), None)
    walkers = []
    for _ in range(40):  # the level's enemy groups come on their schedule
        walkers = [o for o in game({"op": "find", "tag": "Enemy"})["objects"]
                   if o["activeInHierarchy"] and "NavMeshAgent" in o["components"]]
        if walkers:
            break
        game({"op": "step", "frames": 5, "dt": 0.1})
    if not hero or not walkers:
        failures.append(f"no hero or no walking enemy in the level (hero {bool(hero)}, enemies {len(walkers)})")
        return
    h = hero["position"]
    places = [[h[0] + d * math.cos(k * math.pi / 12), h[1], h[2] + d * math.sin(k * math.pi / 12)]
              for d in (18, 26, 34) for k in range(24)]
    ways = batch([{"op": "navpath", "from": p, "to": h} for p in places])
    start = next(((p, w) for p, w in zip(places, ways) if w["blocked"] and len(w["corners"]) >= 3
                  and w["length"] > 1.25 * math.dist(p, h)), None)
    if not start:
        failures.append("no place near the hero has a building in the way: the browser's navigation sees no walls")
        return
    enemy = walkers[0]["id"]
    placed = game({"op": "warp", "path": enemy, "to": start[0]})
    if not placed.get("ok"):
        failures.append(f"the enemy could not be put behind the building: {placed.get('error')}")
        return
    first = game({"op": "navpath", "from": placed["position"], "to": h})["length"]
    track, left, frames, gone = [placed["position"]], first, 0, False
    while frames < 600 and left > 0.35 * first and not gone:
        replies = batch([{"op": "step", "frames": 2, "dt": 0.1}, {"op": "find", "path": enemy}] * 5)
        frames += 10
        for found in (r["objects"] for r in replies[1::2]):
            gone = gone or not found or not found[0]["activeInHierarchy"]
            if not gone:
                track.append(found[0]["position"])
        left = game({"op": "navpath", "from": track[-1], "to": h})["length"]
    walked = sum(math.dist(a, b) for a, b in zip(track, track[1:]))
    print(f"web: an enemy behind a building walked {walked:.1f} m of a {first:.1f} m way round "
          f"({math.dist(start[0], h):.1f} m straight) in {frames / 10:.1f} s of game time; {left:.1f} m left")
    if left > 0.35 * first:
        failures.append(f"the enemy behind a building did not come round to the hero ({left:.1f} of {first:.1f} m left)")
    elif walked < 0.9 * (first - left):
        failures.append(f"the enemy went through the building: {walked:.1f} m walked for {first - left:.1f} m of the way")


# The phone pass: the page as a phone in landscape opens it, with a notch at each side.
PHONE_W, PHONE_H = 844, 390
PHONE_INSETS = {"top": 0, "bottom": 21, "left": 47, "right": 47}
PHONE_UPRIGHT_INSETS = {"top": 47, "bottom": 34, "left": 0, "right": 0}
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/156.0.0.0 Mobile Safari/537.36")
PHONE_ICON_SIZES = (192, 512)  # what an install prompt and a splash screen ask of a manifest
COUNTERS = {"Enemy": "targetEnemies", "Destroyable": "targetDestruction", "Pedestrians": "targetPeople"}


class Fingers:
    """Fingers on the glass, through the DevTools' touch events: a press and a move list the fingers down, a
    lift lists the finger that leaves."""

    def __init__(self, page):
        self.page, self.down = page, {}

    def _send(self, kind, fingers):
        points = [{"x": self.down[i][0], "y": self.down[i][1], "id": i} for i in sorted(fingers)]
        self.page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def press(self, finger, at):
        self.down[finger] = at
        self._send("touchStart", self.down)

    def move(self, finger, at):
        self.down[finger] = at
        self._send("touchMove", [finger])

    def lift(self, finger):
        if finger in self.down:
            self._send("touchEnd", [finger])
            del self.down[finger]


def page_point(page, ref):
    """Page pixels of a point on the 1280x720 reference canvas."""
    box = page.js("(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
    return box[0] + ref[0] * box[2] / REF_W, box[1] + ref[1] * box[3] / REF_H


def shown(page, name):
    """The reference rect of the named control on the screen now, or None."""
    found = page.game({"op": "find", "name": name}) or {}
    for o in found.get("objects", []):
        if o.get("activeInHierarchy") and "rect" in o:
            return o["rect"]
    return None


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def phone_metrics(page, upright=False):
    w, h = (PHONE_H, PHONE_W) if upright else (PHONE_W, PHONE_H)
    page.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1, mobile=True,
              screenWidth=w, screenHeight=h,
              screenOrientation={"type": "portraitPrimary", "angle": 0} if upright else
              {"type": "landscapePrimary", "angle": 90})
    try:
        page.call("Emulation.setSafeAreaInsetsOverride", insets=PHONE_UPRIGHT_INSETS if upright else PHONE_INSETS)
    except RuntimeError:
        pass  # an older Chromium: no notch to keep clear of


def serve(folder, port):
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            urllib.request.urlopen(f"http://127.0.0.1:{port}/colossus.html", timeout=1)
            return server
        except OSError:
            time.sleep(0.05)
    server.kill()
    raise RuntimeError("the phone pass's server did not come up")


def stop(server):
    server.terminate()
    server.wait(10)


def check_manifest(page, failures):
    """The manifest as Chromium reads it (no errors, nothing that stops an install), and what a phone needs of
    it: full screen, landscape, a theme colour, and icons that are PNGs of the sizes they claim."""
    got = page.call("Page.getAppManifest")
    if got.get("errors"):
        failures.append(f"the manifest has errors: {got['errors']}")
    try:
        blocked = page.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
        if blocked:
            failures.append(f"Chromium would not install the app: {[e.get('errorId') for e in blocked]}")
    except RuntimeError:
        pass
    m = json.loads(got.get("data") or "{}")
    for key, want in (("display", "fullscreen"), ("orientation", "landscape")):
        if m.get(key) != want:
            failures.append(f"the manifest's {key} is {m.get(key)!r}, not {want!r}")
    if not m.get("name") or not str(m.get("theme_color", "")).startswith("#"):
        failures.append(f"the manifest lacks a name or a theme colour: {m.get('name')!r} {m.get('theme_color')!r}")
    sizes = set()
    for icon in m.get("icons", []):
        data = base64.b64decode(page.js(
            f"fetch(new URL({json.dumps(icon['src'])}, document.querySelector('link[rel=manifest]').href))"
            ".then(r => r.arrayBuffer()).then(b => { let s = ''; new Uint8Array(b).forEach(c => s += String.fromCharCode(c));"
            " return btoa(s); })"))
        w, h = struct.unpack(">II", data[16:24]) if data[:8] == b"\x89PNG\r\n\x1a\n" else (0, 0)
        if icon.get("sizes") != f"{w}x{h}":
            failures.append(f"icon {icon['src']} claims {icon.get('sizes')} and is {w}x{h}")
        elif "any" in icon.get("purpose", "any").split():
            sizes.add(w)
    for size in PHONE_ICON_SIZES:
        if size not in sizes:
            failures.append(f"no {size}x{size} icon in the manifest")
    return m


def ask_all(page, requests):
    """Several automation requests in one round trip to the page, their replies in order."""
    return page.js("[" + ",".join(f"Module.command({json.dumps(r)})" for r in requests) + "]")


def play_by_taps(page, out, failures, budget=240.0):
    """Plays the level from its first moment to the win with the on-screen stick and buttons only, as
    scripts/touch_session.py does over the automation, here with the browser's own touch events. Steps are
    counted in frames, so a slow machine only takes longer; what the game is asked comes in one round trip a
    step, so the stick follows the hero closely even at a few frames a second."""
    fingers = Fingers(page)
    stick = centre(page.wait_for("the stick", lambda: shown(page, "Joystick"), 30))
    attack = page_point(page, centre(shown(page, "Attack")))
    punch = page_point(page, centre(shown(page, "PunchButton")))
    reach = 80.0  # the stick's travel for a full tilt, reference pixels
    last_slam, taps, resets = -10.0, 0, 0
    stuck_at, stuck_since, dodge_until, dodge, side = (0.0, 0.0, 0.0), 0.0, -1.0, (0.0, 0.0), 1.0
    end = time.monotonic() + budget
    asks = [{"op": "state"}, {"op": "find", "tag": "Player"}, {"op": "find", "name": "MainCamera"}] + \
        [{"op": "find", "tag": tag} for tag in COUNTERS]
    while time.monotonic() < end:
        state, player, camera, *targets = ask_all(page, asks)
        left = state["static"]
        if all(left[k] <= 0 for k in COUNTERS.values()):
            break
        if state["timeScale"] == 0:
            if shown(page, "GameOverPanel"):
                # Shot down: a player carries on where he stands. Swiftshader on a busy machine runs a few
                # frames a second, where the hero turns late; the pass checks the page's touch path, not the
                # bot's skill, but no more than twice.
                if resets == 2 or not shown(page, "ResetScene"):
                    break
                fingers.lift(1)
                fingers.lift(0)
                page.tap("ResetScene")
                resets += 1
                taps += 1
                continue
            # A message that stops play until it is read: the typed mission text, a mission done.
            ok = next((n for n in ("OkButton", "MissionOK") if shown(page, n)), None)
            if ok:
                fingers.lift(0)
                page.tap(ok)
                taps += 1
            else:
                page.frames_later(2)
            continue
        hero = player["objects"][0]["position"]
        eye = camera["objects"][0]["position"]
        best = None
        for counter, found in zip(COUNTERS.values(), targets):
            if left[counter] <= 0:
                continue
            for o in found["objects"]:
                p = o["position"]
                d = math.hypot(p[0] - hero[0], p[2] - hero[2])
                # The gunners first, as the autoplay does: they shoot all the while.
                score = d * 0.4 if counter == "targetEnemies" and d < 60.0 else d
                if best is None or score < best[0]:
                    best = (score, d, p)
        if best is None:
            page.frames_later(5)
            continue
        _, d, goal = best
        t = state["time"]
        if d < 8.0 and t - last_slam > 2.9:
            # The slam (砸) is a tap, then the punch is held a while, the stick's finger staying down.
            fingers.press(1, attack)
            page.frames_later(2)
            fingers.lift(1)
            fingers.press(1, punch)
            page.frames_later(4)
            fingers.lift(1)
            taps += 2
            last_slam = t
        dx, dz = goal[0] - hero[0], goal[2] - hero[2]
        # Walking and getting nowhere is a wall: a side-step for a moment, the other way from last time.
        if math.hypot(hero[0] - stuck_at[0], hero[2] - stuck_at[2]) > 2.0:
            stuck_at, stuck_since = hero, t
        elif t - stuck_since > 1.5 and d > 4.0 and t > dodge_until:
            side = -side
            dodge, dodge_until, stuck_since = (dz * side - dx * 0.3, -dx * side - dz * 0.3), t + 0.8, t
        if t < dodge_until:
            dx, dz = dodge
        fx, fz = hero[0] - eye[0], hero[2] - eye[2]
        n = math.hypot(fx, fz) or 1.0
        m = math.hypot(dx, dz) or 1.0
        fx, fz, dx, dz = fx / n, fz / n, dx / m, dz / m
        strength = 0.0 if d < 3.0 and t >= dodge_until else 1.0
        at = page_point(page, (stick[0] + (dx * fz - dz * fx) * strength * reach,
                               stick[1] - (dx * fx + dz * fz) * strength * reach))
        if 0 not in fingers.down:
            fingers.press(0, page_point(page, stick))
        fingers.move(0, at)
        page.frames_later(2)
    fingers.lift(1)
    fingers.lift(0)
    try:
        page.wait_for("the win panel", lambda: shown(page, "levelWin"), 20)
    except RuntimeError:
        left = page.game({"op": "state"})["static"]
        failures.append("level 1 was not won by taps (" + ("lost" if shown(page, "GameOverPanel") else "out of time") +
                        ", left: " + ", ".join(f"{left[k]} {k}" for k in COUNTERS.values()) + ")")
    page.screenshot(os.path.join(out, "phone-won.png"))
    return taps, resets


def eventually(test, timeout):
    """The first true answer of `test` within `timeout` seconds, or None: for what the pass checks rather than
    waits on."""
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value or time.monotonic() > end:
            return value or None
        time.sleep(0.1)


def held_still(page):
    """Whether the game's clock stands still over a few frames."""
    a = page.frames_later(2)["unscaledTime"]
    return page.frames_later(5)["unscaledTime"] == a


def phone_pass(ws, folder, out):
    """The game as a phone player meets it: installs, plays level 1 by taps, plays on with the network gone,
    keeps its progress through an update of the app, and asks to be turned when held upright.
    Returns (checks, failures)."""
    failures = []
    checks = 16  # each kind of failure below counts once
    site = tempfile.mkdtemp(prefix="colossus-phone-")
    shutil.copytree(folder, site, dirs_exist_ok=True, ignore=shutil.ignore_patterns("game", "check", "font", "host-include", "*.log"))
    port = 9900 + os.getpid() % 90
    server = serve(site, port)
    url = f"http://127.0.0.1:{port}/colossus.html"
    browser = Page(ws, None)
    # A port of its own is an origin of its own: storage, offline copy and all start empty.
    target = browser.call("Target.createTarget", url="about:blank")["targetId"]
    session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    page = Page(ws, session, open(os.path.join(out, "phone-console.log"), "w"))
    try:
        phone_metrics(page)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.call("Emulation.setUserAgentOverride", userAgent=PHONE_AGENT, platform="Linux armv8l")
        page.call("Runtime.enable")
        page.call("Page.enable")

        opened = time.monotonic()
        page.call("Page.navigate", url=url)
        page.wait_for("the main menu", lambda: page.scene() == "MainMenu", 180)
        first = time.monotonic() - opened
        print(f"web: phone: main menu {first:.2f} s after the page was opened (first visit)")

        box = page.js("(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()")
        inside = [PHONE_INSETS["left"], PHONE_INSETS["top"], PHONE_W - PHONE_INSETS["right"], PHONE_H - PHONE_INSETS["bottom"]]
        if page.js("CSS.supports('top: env(safe-area-inset-top)')") and box != inside:
            failures.append(f"the game is drawn at {box}, not inside the safe area {inside}")
        check_manifest(page, failures)
        page.screenshot(os.path.join(out, "phone-menu.png"))

        # The first tap takes the whole screen (and landscape, where a lock is allowed).
        page.tap("Agree")
        if not eventually(lambda: page.js("!!document.fullscreenElement"), 5):
            failures.append("the first tap did not enter full screen")
        page.wait_for("the answer stored", lambda: page.game({"op": "settings"})["values"].get("disclaimerdone") == 1, 10)
        locked = eventually(lambda: page.js("!!Module.colossusLandscapeLocked"), 2)
        print(f"web: phone: the browser {'locked' if locked else 'refused to lock'} landscape")

        # The browser acts on a gesture the page leaves alone: a drag scrolls or pulls to refresh, a pinch zooms
        # (Safari's gesture events), a long press opens a menu. The game's canvas turns all of them down.
        # (Chromium's own pinch and long press are not seen to fail here: the game's touch handling already
        # cancels them, so the page's part is asked directly.)
        refused = page.js("""(() => {
            const c = Module.canvas, out = {};
            const ask = (name, e) => { c.dispatchEvent(e); out[name] = e.defaultPrevented; };
            ask('drag', new TouchEvent('touchmove', {bubbles: true, cancelable: true}));
            ask('pinch', new Event('gesturestart', {bubbles: true, cancelable: true}));
            ask('long press', new MouseEvent('contextmenu', {bubbles: true, cancelable: true}));
            const css = getComputedStyle(c), page = getComputedStyle(document.body);
            out['touch-action'] = css.touchAction === 'none';
            out['overscroll'] = page.overscrollBehaviorY === 'none' && getComputedStyle(document.documentElement).overscrollBehaviorY === 'none';
            return out; })()""")
        taken = [k for k, v in refused.items() if not v]
        if taken:
            failures.append(f"the browser's gestures are not kept off the game: {', '.join(taken)}")

        # Level 1, by taps: the touch controls are there from its first frame, before any of them is touched.
        page.tap("Play")
        page.tap("Next")
        page.tap("Level1")
        page.wait_for("the level", lambda: page.scene() == "GamePlay", 60)
        page.wait_for("the level's first frame", lambda: shown(page, "ObjectiveOK"), 30)
        if not shown(page, "Joystick"):
            failures.append("the touch controls do not show from the start on a touch device")
        page.tap("ObjectiveOK")
        page.wait_for("play to start", lambda: page.game({"op": "state"})["timeScale"] == 1.0, 10)
        page.screenshot(os.path.join(out, "phone-play.png"))

        # A hidden tab comes back on the pause panel. A browser runs no frames while its tab is hidden, so the
        # page is hidden and shown again between two frames; then hidden for a while, which holds the game.
        # Made to look hidden: a headless browser has no other tab in front of it.
        hide = ("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'));")
        show = "delete document.hidden; delete document.visibilityState; document.dispatchEvent(new Event('visibilitychange'));"
        page.js(hide + show + " 1")
        if not eventually(lambda: shown(page, "PausePanel"), 10):
            failures.append("coming back to the tab did not show the pause panel")
        else:
            page.screenshot(os.path.join(out, "phone-paused.png"))
            page.tap("Resume")
            page.wait_for("play again", lambda: page.game({"op": "state"})["timeScale"] == 1.0, 10)
        page.js(hide + " 1")
        page.frames_later(2)
        if not held_still(page):
            failures.append("a hidden tab did not hold the game")
        page.js(show + " 1")
        if eventually(lambda: shown(page, "PausePanel"), 10):
            page.tap("Resume")
            page.wait_for("play again", lambda: page.game({"op": "state"})["timeScale"] == 1.0, 10)

        started = time.monotonic()
        taps, resets = play_by_taps(page, out, failures)
        won = shown(page, "levelWin")
        print(f"web: phone: level 1 played by {taps} taps in {time.monotonic() - started:.0f} s, "
              f"shot down and carried on {resets} times")

        # Held upright, the phone is asked to be turned, over a game that stands still.
        phone_metrics(page, upright=True)
        notice = eventually(lambda: page.js(
            "(() => { const t = document.getElementById('turn'); return t && getComputedStyle(t).display !== 'none' "
            "&& t.getBoundingClientRect().width >= innerWidth ? t.innerText : ''; })()"), 10)
        if "turn your phone" not in (notice or "").lower():
            failures.append(f"held upright, the page says {notice!r}, not to turn the phone")
        if not held_still(page):
            failures.append("held upright, the game went on")
        page.screenshot(os.path.join(out, "phone-upright.png"))
        phone_metrics(page)
        if eventually(lambda: page.js("(t => !t || getComputedStyle(t).display === 'none')(document.getElementById('turn'))"), 10) \
                and held_still(page):
            failures.append("turned back, the game still stands still")

        # With the network gone (the server stopped) the page comes back from its offline copy and reaches
        # level 1.
        page.wait_for("the offline copy", lambda: page.js(
            "navigator.serviceWorker.controller && caches.keys().then(k => k.length === 1 && k[0].startsWith('colossus-') ? k[0] : null)"), 60)
        page.wait_for("the store copied to IndexedDB",
                      lambda: page.js("Module.colossusStore.syncs > 0 && !Module.colossusStore.busy"), 20)
        progress = page.game({"op": "settings"})["values"]
        if won and (progress.get("LevelsUnlocked", 0) < 2 or progress.get("CurrentCash", 0) <= 0):
            failures.append(f"the win is not in the stored progress: {progress}")
        stop(server)
        try:
            urllib.request.urlopen(url, timeout=2)
            failures.append("the server still answers after it was stopped")
        except OSError:
            pass
        opened = time.monotonic()
        page.call("Page.reload")
        time.sleep(0.2)
        page.wait_for("the main menu offline", lambda: page.scene() == "MainMenu", 60)
        cached = time.monotonic() - opened
        print(f"web: phone: main menu {cached:.2f} s after the page was opened (offline, from its cache)")
        page.tap("Play")
        page.tap("Next")
        page.tap("Level1")
        page.wait_for("level 1 offline", lambda: page.scene() == "GamePlay", 60)
        page.wait_for("level 1's objective offline", lambda: shown(page, "ObjectiveOK"), 30)
        page.screenshot(os.path.join(out, "phone-offline.png"))

        # A new build: its worker replaces the old cache with its own, and the stored progress stays.
        old = page.js("caches.keys().then(k => k[0])")
        worker = open(os.path.join(site, "sw.js")).read()
        version = old[len("colossus-"):]
        page_file = os.path.join(site, "colossus.html")
        html = open(page_file).read()
        with open(page_file, "w") as f:
            f.write(html.replace("<title>", '<meta name="build" content="next"><title>', 1))
        with open(os.path.join(site, "sw.js"), "w") as f:
            f.write(worker.replace(version, version[::-1]))
        server = serve(site, port)
        page.js("Module.colossusWorker.update().then(() => 1)")
        renewed = page.wait_for("the new build's cache", lambda: page.js(
            "caches.keys().then(k => k.length === 1 && k[0] !== %s ? k[0] : null)" % json.dumps(old)), 60)
        page.call("Page.reload")
        time.sleep(0.2)
        page.wait_for("the main menu of the new build", lambda: page.scene() == "MainMenu", 60)
        if not page.js("!!document.querySelector('meta[name=build][content=next]')"):
            failures.append(f"after the update the page is not the new build's ({old} -> {renewed})")
        after = page.game({"op": "settings"})["values"]
        lost = {k: (v, after.get(k)) for k, v in progress.items() if after.get(k) != v}
        if lost:
            failures.append(f"the update lost stored progress: {lost}")
    except RuntimeError as e:
        failures.append(f"the phone pass stopped: {e}")
    finally:
        server.terminate()
        browser.call("Target.closeTarget", targetId=target)
        shutil.rmtree(site, ignore_errors=True)
    return checks, failures


def main():
    url, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="colossus-chromium-")
    port = 9300 + os.getpid() % 500
    chromium = subprocess.Popen(
        ["chromium", "--headless=new", f"--remote-debugging-port={port}", "--remote-debugging-address=127.0.0.1",
         f"--user-data-dir={profile}", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=no-user-gesture-required", "--disable-dev-shm-usage", "--window-size=1280,720", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=open(os.path.join(out, "chromium.log"), "w"))
    failures = []
    extra_checks = 0
    try:
        version = None
        for _ in range(100):
            try:
                version = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=2))
                break
            except OSError:
                time.sleep(0.1)
        if not version:
            raise RuntimeError("Chromium's DevTools did not come up")
        ws = Socket(version["webSocketDebuggerUrl"])
        browser = Page(ws, None)
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(ws, session, open(os.path.join(out, "console.log"), "w"))
        page.call("Emulation.setDeviceMetricsOverride", width=REF_W, height=REF_H, deviceScaleFactor=1, mobile=False)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.call("Runtime.enable")

        opened = time.monotonic()
        page.call("Page.navigate", url=url)
        page.wait_for("the main menu", lambda: page.scene() == "MainMenu", 180)
        menu_after = time.monotonic() - opened
        print(f"web: main menu {menu_after:.2f} s after the page was opened")
        time.sleep(1.0)
        menu = page.screenshot(os.path.join(out, "web-menu.png"))

        stored = page.game({"op": "settings"})["values"]
        if stored.get("disclaimerdone", 0) != 0:
            failures.append("a fresh browser profile already had an answer to the privacy notice")
        page.tap("Agree")
        page.wait_for("the answer stored", lambda: page.game({"op": "settings"})["values"].get("disclaimerdone") == 1, 10)

        # The privacy page goes to a new tab: the page's window.open is watched (and nothing is loaded).
        page.js("window.colossusOpened = []; window.open = (...a) => { window.colossusOpened.push(a); return null; }; 1")
        page.tap("YinSi")
        opened = page.wait_for("a new tab", lambda: page.js("window.colossusOpened"), 20)
        if not (opened[0][0].startswith("https://") and opened[0][1] == "_blank"):
            failures.append(f"the privacy page did not go to a new tab: {opened}")
        page.tap("Play", mouse=True)  # the mouse reaches the controls as well as a finger
        page.tap("Next")
        page.tap("Level1")
        page.wait_for("the level", lambda: page.scene() == "GamePlay", 60)
        page.tap("ObjectiveOK")
        page.wait_for("play to start", lambda: page.game({"op": "state"})["timeScale"] == 1.0, 10)
        time.sleep(2.0)
        s0, t0 = page.game({"op": "state"})["frame"], time.monotonic()
        time.sleep(5.0)
        s1, t1 = page.game({"op": "state"})["frame"], time.monotonic()
        print(f"web: level 1 runs at {(s1 - s0) / (t1 - t0):.1f} frames a second")
        # Timed inside the page over its last 60 frames (app/web/WebMain.cpp), in ms a frame.
        print(f"web: level 1's frame inside the page: {page.js('JSON.stringify(Module.colossusFrameProfile || null)')}")
        play = page.screenshot(os.path.join(out, "web-play.png"))
        if colours(play) < 50:
            failures.append(f"the level's picture is nearly blank ({colours(play)} colours)")
        # The middle of the screen, between the controls, is the city: an empty (black) 3D view fails here
        # even with every control drawn over it.
        view = [row[100:175] for row in play[2][50:112]]
        dark = sum(1 for row in view for p in row if max(p) < 24) / max(1, sum(len(r) for r in view))
        if dark > 0.5 or len({p for row in view for p in row}) < 30:
            failures.append(f"the 3D view of the level is not drawn ({dark:.0%} of its middle is black)")
        changed = difference(menu, play)
        print(f"web: {changed:.0%} of the picture changed from the menu to the level")
        if changed < 0.2:
            failures.append("the level's picture hardly differs from the menu's")
        state = page.game({"op": "state"})
        if state["static"]["levelIndex"] != 1:
            failures.append(f"playing level {state['static']['levelIndex']}, not 1")

        # The tab losing focus holds the game still (frames go on, no time passes), and focus resumes it.
        # Counted in frames, not seconds: a slow machine only makes it take longer. Unscaled time, because the
        # level's own message may stop game time meanwhile.
        page.js("window.dispatchEvent(new FocusEvent('blur'))")
        page.frames_later(2)  # the blur reaches the game at its next frame
        held = page.game({"op": "state"})
        later = page.frames_later(5)
        if later["unscaledTime"] != held["unscaledTime"]:
            failures.append(f"without focus time went on ({held['unscaledTime']} -> {later['unscaledTime']})")
        page.js("window.dispatchEvent(new FocusEvent('focus'))")
        if page.frames_later(5)["unscaledTime"] <= later["unscaledTime"]:
            failures.append("focus back did not resume the game")
        check_enemy_walks_round_a_building(
            lambda requests: page.js(f"{json.dumps(requests)}.map(q => Module.command(q))"), page.tap,
            lambda w, h: page.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1,
                                   mobile=False), failures)

        page.wait_for("the store copied to IndexedDB",
                      lambda: page.js("Module.colossusStore.syncs > 0 && !Module.colossusStore.busy"), 20)
        page.call("Page.reload")
        time.sleep(0.5)
        page.wait_for("the main menu after the reload", lambda: page.scene() == "MainMenu", 180)
        stored = page.game({"op": "settings"})["values"]
        if stored.get("disclaimerdone") != 1:
            failures.append(f"after a reload disclaimerdone is {stored.get('disclaimerdone')}, not 1")
        notice = page.game({"op": "find", "name": "disclaimer", "includeInactive": True})["objects"]
        if not notice or notice[0]["activeInHierarchy"]:
            failures.append("the privacy notice is asked again after a reload")
        errors = page.js("Module.colossusStore.errors")
        if errors:
            failures.append(f"{errors} copies of the store to IndexedDB failed")
        if len(sys.argv) > 3:
            more, found = phone_pass(ws, sys.argv[3], out)
            extra_checks += more
            failures += found
    finally:
        chromium.terminate()
        try:
            chromium.wait(10)
        except subprocess.TimeoutExpired:
            chromium.kill()
        shutil.rmtree(profile, ignore_errors=True)
    for f in failures:
        print("web: FAILED:", f)
    checks = 12


    checks = 11 + extra_checks
    print(f"{max(checks - len(failures), 0)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
