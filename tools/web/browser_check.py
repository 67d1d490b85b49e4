#!/usr/bin/env python3
"""Plays the browser build in headless Chromium as a person would, through the DevTools protocol.

Opens the page, waits for the main menu, taps (real touch and mouse events on the canvas) through the privacy
notice, Play, the character and level 1, checks that the canvas shows the level, then reloads and checks
that the stored answer to the notice is still there. The game is only asked where it stands (the
automation's "state", "find" and "settings"); nothing is set or won behind its back.

Usage: browser_check.py URL OUT-DIR   (Chromium on the PATH as `chromium`)
"""
import base64
import json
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
    print(f"{max(checks - len(failures), 0)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
