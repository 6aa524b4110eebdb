#!/usr/bin/env python3
"""The browser build played in headless Chromium, against the native game.

Runs a driver script in the native game (headless) and in the page (WebAssembly, WebGL through
SwiftShader), compares every screenshot the two took within a small per-pixel tolerance, reloads the
page and checks that the stored progress is still there. Chromium is driven over its DevTools
protocol with a small WebSocket client of our own, so only Python's standard library is needed.

  web_test.py --web WEB_DIR --native PROGRAM --scripts DIR --work DIR
"""
import argparse
import base64
import http.server
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time
import urllib.request

# A pixel counts as different when a channel differs by more than this (text is rasterised by the
# same library on both sides; edges of shapes are where WebGL and our own rasteriser part).
CHANNEL_TOLERANCE = 40
MAX_DIFFERENT_SHARE = 0.01  # of all pixels
MAX_MEAN_DIFFERENCE = 2.0  # per channel, 0..255


# ---- Pictures: decoded and compared by the browser itself (fast, and no image library needed) ----
COMPARE = """(async () => {
  async function pixels(blob) {
    const bmp = await createImageBitmap(blob, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    return g.getImageData(0, 0, bmp.width, bmp.height);
  }
  const bytes = Uint8Array.from(atob(%s), (ch) => ch.charCodeAt(0));
  const a = await pixels(new Blob([bytes], {type: 'image/png'}));
  const b = await pixels(new Blob([Module.FS.readFile(%s)], {type: 'image/png'}));
  if (a.width !== b.width || a.height !== b.height)
    return {error: 'sizes differ: ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' + b.height};
  const tol = %d;
  let different = 0, total = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d0 = Math.abs(a.data[i] - b.data[i]), d1 = Math.abs(a.data[i + 1] - b.data[i + 1]),
          d2 = Math.abs(a.data[i + 2] - b.data[i + 2]);
    total += d0 + d1 + d2;
    if (d0 > tol || d1 > tol || d2 > tol) different++;
  }
  const n = a.width * a.height;
  return {share: different / n, mean: total / (n * 3)};
})()"""


def compare(dt, native_png, page_path):
    """(share of pixels that differ beyond the tolerance, mean channel difference); alpha ignored."""
    r = dt.eval(COMPARE % (json.dumps(base64.b64encode(native_png).decode()), json.dumps(page_path),
                           CHANNEL_TOLERANCE))
    if "error" in r:
        raise AssertionError(r["error"])
    return r["share"], r["mean"]


# ---- A WebSocket client: enough of RFC 6455 for the DevTools protocol ----
class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, _, path = url[5:].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port or 80)), timeout=300)
        key = base64.b64encode(os.urandom(16)).decode()
        req = ("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, hostport, key))
        self.sock.sendall(req.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise ConnectionError("handshake closed")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError("handshake refused: %r" % head[:80])

    def _exact(self, n):
        buf = b""
        while len(buf) < n:
            chunk = self.sock.recv(n - len(buf))
            if not chunk:
                raise ConnectionError("closed")
            buf += chunk
        return buf

    def send(self, text):
        data = text.encode()
        head = bytearray([0x81])
        n = len(data)
        if n < 126:
            head.append(0x80 | n)
        elif n < 65536:
            head.append(0x80 | 126)
            head += struct.pack(">H", n)
        else:
            head.append(0x80 | 127)
            head += struct.pack(">Q", n)
        mask = os.urandom(4)
        head += mask
        self.sock.sendall(bytes(head) + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._exact(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._exact(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._exact(8))[0]
            payload = self._exact(n)
            op = b0 & 0x0F
            if op == 8:
                raise ConnectionError("closed by the browser")
            if op in (9, 10):
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class DevTools:
    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.console = []

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if msg.get("method") == "Runtime.consoleAPICalled":
                args = msg["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif msg.get("method") == "Runtime.exceptionThrown":
                d = msg["params"]["exceptionDetails"]
                self.console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page: %s" % r["exceptionDetails"].get("exception", {}).get("description", r))
        return r["result"].get("value")


# ---- The page's files and state ----
READ_FILE = """(() => { const d = Module.FS.readFile(%s); let s = '';
  for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
  return btoa(s); })()"""


def page_file(dt, path):
    return base64.b64decode(dt.eval(READ_FILE % json.dumps(path)))


def wait_for(dt, what, seconds):
    """Polls the page until its script is done (or failed); the state it ended in."""
    end = time.time() + seconds
    while time.time() < end:
        st = dt.eval("window.mindloft ? {done: mindloft.done, error: mindloft.error, idle: mindloft.idle(),"
                     " first: mindloft.firstFrameMs} : null")
        if st and st["error"]:
            raise AssertionError("%s: the page reports: %s" % (what, st["error"]))
        if st and st["done"] and st["idle"]:
            return st
        time.sleep(0.25)
    raise AssertionError("%s: not done within %d s" % (what, seconds))


class Server(threading.Thread):
    """The page's folder at /, the scripts at /scripts/, on the loopback address."""

    def __init__(self, web_dir, scripts_dir):
        super().__init__(daemon=True)
        roots = {"/scripts/": scripts_dir}

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *a, **k):
                super().__init__(*a, directory=web_dir, **k)

            def translate_path(self, path):
                for prefix, root in roots.items():
                    if path.startswith(prefix):
                        name = os.path.basename(path.split("?")[0])
                        return os.path.join(root, name)
                return super().translate_path(path)

            def log_message(self, *a):
                pass

        Handler.extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
        Handler.extensions_map[".wasm"] = "application/wasm"
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]

    def run(self):
        self.httpd.serve_forever()


def start_chromium(profile):
    exe = shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        raise SystemExit("chromium is not installed (bash scripts/setup.sh)")
    args = [exe, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--no-first-run",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows", "--window-size=1200,2000",
            "--user-data-dir=" + profile, "--remote-debugging-port=0", "about:blank"]
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    for _ in range(300):
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                port = int(lines[0])
                targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
                page = next(t for t in targets if t["type"] == "page")
                return proc, page["webSocketDebuggerUrl"]
        time.sleep(0.1)
    proc.kill()
    raise SystemExit("chromium did not start")


def is_date(value):
    return isinstance(value, str) and re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", value) is not None


def run_native(program, scripts, work, name):
    r = subprocess.run([os.path.abspath(program), "--headless", "--seed", "1", "--data-dir", "data", "--script",
                        os.path.abspath(os.path.join(scripts, name))], cwd=work, capture_output=True, text=True,
                       env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if r.returncode != 0:
        raise AssertionError("native %s failed: %s" % (name, r.stderr[-2000:]))


def shots(script_path):
    out = []
    for line in open(script_path, encoding="utf-8"):
        words = line.split("#")[0].split()
        if len(words) == 2 and words[0] in ("screenshot", "prefs"):
            out.append((words[0], words[1]))
    return out


def check_pictures(dt, script_path, work, failures):
    for kind, path in shots(script_path):
        if kind != "screenshot":
            continue
        native = open(os.path.join(work, "native", path), "rb").read()
        web = page_file(dt, "/" + path)
        os.makedirs(os.path.dirname(os.path.join(work, "web", path)), exist_ok=True)
        open(os.path.join(work, "web", path), "wb").write(web)
        share, mean = compare(dt, native, "/" + path)
        ok = share <= MAX_DIFFERENT_SHARE and mean <= MAX_MEAN_DIFFERENCE
        print("  %-32s %6.3f %% of pixels differ, mean difference %.2f  %s" %
              (path, share * 100, mean, "ok" if ok else "FAIL"))
        if not ok:
            failures.append("%s: %.3f %% of pixels differ (mean %.2f)" % (path, share * 100, mean))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--scripts", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--play", default="web_play.txt")
    ap.add_argument("--reload", default="web_reload.txt")
    a = ap.parse_args()
    missing = [f for f in ("index.html", "mindloft.js", "mindloft.wasm", "mindloft.data")
               if not os.path.isfile(os.path.join(a.web, f))]
    if missing:
        print("web: no browser build in %s (%s missing): run bash scripts/web.sh first; skipped" %
              (a.web, ", ".join(missing)))
        return 77
    work = os.path.abspath(a.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "native"))
    play = os.path.join(a.scripts, a.play)
    reload_script = os.path.join(a.scripts, a.reload)

    # The native game: the play, then a second start on the same data folder.
    run_native(a.native, a.scripts, os.path.join(work, "native"), a.play)
    run_native(a.native, a.scripts, os.path.join(work, "native"), a.reload)

    server = Server(os.path.abspath(a.web), os.path.abspath(a.scripts))
    server.start()
    proc, ws_url = start_chromium(os.path.join(work, "profile"))
    failures = []
    try:
        dt = DevTools(ws_url)
        dt.call("Runtime.enable")
        dt.call("Page.enable")
        base = "http://127.0.0.1:%d/index.html?window=1080x1920&seed=1&script=/scripts/" % server.port
        t0 = time.time()
        dt.call("Page.navigate", url=base + a.play)
        st = wait_for(dt, "play", 600)
        print("web: first lobby frame %.0f ms after navigation; the play took %.1f s" %
              (st["first"], time.time() - t0))
        check_pictures(dt, play, work, failures)
        # The comparison tells screens apart: the guide's first view against the lobby without it.
        pictures = [p for k, p in shots(play) if k == "screenshot"]
        share, mean = compare(dt, open(os.path.join(work, "native", pictures[0]), "rb").read(), "/" + pictures[1])
        if share <= MAX_DIFFERENT_SHARE:
            failures.append("the comparison does not tell %s from %s" % (pictures[0], pictures[1]))
        # The pictures came through the browser's WebGL, not a software fallback.
        page_log = page_file(dt, "/data/mindloft.log")
        open(os.path.join(work, "web", "mindloft.log"), "wb").write(page_log)
        renderer = [l for l in page_log.decode("utf-8", "replace").splitlines() if "SDL renderer" in l]
        print("web: " + (renderer[-1].split("Renderer: ")[-1] if renderer else "no renderer logged"))
        if not renderer or "opengles2" not in renderer[-1]:
            failures.append("the page did not draw through WebGL: %s" % (renderer[-1] if renderer else "nothing logged"))
        kept = json.loads(page_file(dt, "/" + dict((k, p) for k, p in shots(play))["prefs"]))

        # A reload: the stored progress must come back from the browser's storage.
        t0 = time.time()
        dt.call("Page.navigate", url=base + a.reload)
        st = wait_for(dt, "reload", 300)
        print("web: after the reload, first lobby frame %.0f ms after navigation" % st["first"])
        check_pictures(dt, reload_script, work, failures)
        again = json.loads(page_file(dt, "/" + dict((k, p) for k, p in shots(reload_script))["prefs"]))
        native_again = json.load(open(os.path.join(work, "native", dict(
            (k, p) for k, p in shots(reload_script))["prefs"])))
        native_kept = json.load(open(os.path.join(work, "native", dict((k, p) for k, p in shots(play))["prefs"])))
        # What the native game keeps across its second start (its open count and day move on).
        # A date is the clock's: it must be there, its value may move on.
        lost = {k: v for k, v in kept.items() if again.get(k) != v and native_again.get(k) == native_kept.get(k)
                and not (is_date(v) and is_date(again.get(k)))}
        if not kept:
            failures.append("the play stored nothing")
        if lost:
            failures.append("lost or changed by the reload: %s" % json.dumps(lost, ensure_ascii=False)[:500])
        # The same keys and values as the native game's second start; only the clock's dates differ.
        differ = {k: (again.get(k), native_again.get(k)) for k in set(again) | set(native_again)
                  if again.get(k) != native_again.get(k) and not (is_date(again.get(k)) and is_date(native_again.get(k)))}
        if differ:
            failures.append("stored settings differ from the native game's: %s" %
                            json.dumps(differ, ensure_ascii=False)[:500])
        print("web: %d stored settings kept across the reload" % len(kept))
    finally:
        proc.kill()
        proc.wait()
        server.httpd.shutdown()
    size = sum(os.path.getsize(os.path.join(a.web, f)) for f in os.listdir(a.web))
    print("web: download %.1f MB (%s)" % (size / 1e6, ", ".join(
        "%s %.1f MB" % (f, os.path.getsize(os.path.join(a.web, f)) / 1e6) for f in sorted(os.listdir(a.web)))))
    if failures:
        for line in dt.console[-40:]:
            print("  console: " + line[:300])
        for f in failures:
            print("FAIL: " + f)
        return 1
    print("web: the page played as the native game did")
    return 0


if __name__ == "__main__":
    sys.exit(main())
