#!/usr/bin/env python3
"""Whole-process figures of the game and of the floor program, measured in one run on one X server.

Input goes in through XTest and pixels are read back with XGetImage (ctypes, no extra modules), so
a latency is the time from the faked event to the first changed pixel of the probed area. Processor
time and wake-ups come from /proc: utime+stime of the process, the run time of every thread
(schedstat, in ns) and the context switches of every thread.
Usage: process_figures.py GAME FLOOR COLUMNS ROWS SCALE RUNS  (DISPLAY must name the X server)
"""
import ctypes
import glob
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
ulong_p = ctypes.POINTER(ctypes.c_ulong)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong_p, ulong_p,
                           ctypes.POINTER(ulong_p), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong_p] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
    [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ulong_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)  # a window that goes away while it is read is not fatal


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


DPY = x11.XOpenDisplay(None)
if not DPY:
    sys.exit("cannot open the X display")
ROOT = x11.XDefaultRootWindow(DPY)


def find_window(name):
    root, parent, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ulong_p(), ctypes.c_uint()
    if not x11.XQueryTree(DPY, ROOT, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(n)):
        return 0
    found = 0
    for i in range(n.value):
        title = ctypes.c_char_p()
        if x11.XFetchName(DPY, children[i], ctypes.byref(title)) and title.value == name.encode():
            found = children[i]
        if title.value is not None:
            x11.XFree(title)
    if children:
        x11.XFree(children)
    return found


def grab(win, rect=None):
    """The window's pixels (or a rectangle of them) as bytes; None when it cannot be read."""
    if rect is None:
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, bw, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not x11.XGetGeometry(DPY, win, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y), ctypes.byref(w),
                                ctypes.byref(h), ctypes.byref(bw), ctypes.byref(depth)):
            return None
        rect = (0, 0, w.value, h.value)
    ptr = x11.XGetImage(DPY, win, rect[0], rect[1], rect[2], rect[3], 0xFFFFFFFF, 2)
    if not ptr:
        return None
    img = XImage.from_address(ptr)
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    x11.XFree(img.data)
    x11.XFree(ctypes.c_void_p(ptr))
    return data


def window_origin(win):
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x11.XTranslateCoordinates(DPY, win, ROOT, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
    return x.value, y.value


def move(win, x, y):
    ox, oy = window_origin(win)
    xtst.XTestFakeMotionEvent(DPY, -1, ox + x, oy + y, 0)
    x11.XFlush(DPY)


def button(down):
    xtst.XTestFakeButtonEvent(DPY, 1, 1 if down else 0, 0)
    x11.XFlush(DPY)


def per_thread(pid):
    """Run time (ns, from schedstat) and context switches of every thread, by thread id."""
    threads = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/schedstat") as f:
                run_ns = int(f.read().split()[0])
            switched = 0
            with open(f"{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switched += int(line.split()[1])
            threads[os.path.basename(task)] = (run_ns, switched)
        except OSError:
            pass
    return threads


def cpu_between(pid, seconds=None, action=None):
    """Processor time (ms) and context switches per second of all the process's threads while
    sleeping `seconds` or running `action`. Threads are matched by id, so one that ends in between
    neither subtracts its past nor adds its last moments, and one that starts counts whole."""
    before = per_thread(pid)
    start = time.monotonic()
    if action is not None:
        action()
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - start
    after = per_thread(pid)
    run_ns = switched = 0
    for tid, (run, sw) in after.items():
        run0, sw0 = before.get(tid, (0, 0))
        run_ns += run - run0
        switched += sw - sw0
    return run_ns / 1e6, switched / elapsed


def window_size(win):
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, bw, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x11.XGetGeometry(DPY, win, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y), ctypes.byref(w),
                            ctypes.byref(h), ctypes.byref(bw), ctypes.byref(depth)):
        return None
    return w.value, h.value


def sample(win):
    """Sixteen one-pixel rows spread over the window: any frame changes some of them, and reading
    them costs the X server far less than the whole window, so polling takes little processor time
    from the program being measured."""
    size = window_size(win)
    if size is None:
        return None
    w, h = size
    rows = [grab(win, (0, h * (2 * i + 1) // 32, w, 1)) for i in range(16)]
    return None if any(r is None for r in rows) else b"".join(rows)


def wait_quiet(win, quiet=0.4, limit=20.0, title=None):
    """Polls the window until it has not changed for `quiet` seconds; returns the time of its last
    change (None when the window never showed anything). With `title`, a window that cannot be
    read is looked up again by name: SDL may replace the window it first made."""
    last = None
    last_change = None
    end = time.monotonic() + limit
    while time.monotonic() < end:
        shot = sample(win)
        if shot is None and title is not None:
            win = find_window(title) or win
        now = time.monotonic()
        if shot is not None and shot != last:
            last, last_change = shot, now
        elif last_change is not None and now - last_change >= quiet:
            break
        time.sleep(0.005)
    return last_change


def latency(win, probes, act, limit=5.0):
    """ms from `act` to the first changed pixel in any of the probe rectangles."""
    before = [grab(win, r) for r in probes]
    start = time.monotonic()
    act()
    while time.monotonic() - start < limit:
        if [grab(win, r) for r in probes] != before:
            return (time.monotonic() - start) * 1000
    return float("nan")


class Program:
    def __init__(self, label, argv, title, home, scale):
        self.label, self.argv, self.title, self.home, self.scale = label, argv, title, home, scale

    def start(self):
        env = dict(os.environ, HOME=self.home, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        start = time.monotonic()
        self.proc = subprocess.Popen(self.argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.win = 0
        while not self.win:
            if self.proc.poll() is not None:
                sys.exit(f"{self.label} exited with status {self.proc.returncode}")
            if time.monotonic() - start > 30:
                sys.exit(f"{self.label}: no window within 30 s")
            self.win = find_window(self.title)
            time.sleep(0.002)
        settled = wait_quiet(self.win, quiet=1.0, title=self.title)
        self.win = find_window(self.title)
        if settled is None:
            sys.exit(f"{self.label}: the window never showed a frame")
        return (settled - start) * 1000

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit event
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def rss_mib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS"):
                    return int(line.split()[1]) / 1024
        return float("nan")


def measure(prog, columns, rows, is_game):
    s = prog.scale
    out = {"start": prog.start()}
    pid, win = prog.proc.pid, prog.win
    time.sleep(1.0)
    out["rss"] = prog.rss_mib()
    out["idle_cpu"], out["idle_wakeups"] = cpu_between(pid, seconds=10)
    width = 16 * columns + 40
    face = (s * (width // 2 - 12), s * 16, s * 24, s * 24)

    def cell_rect(cx, cy):
        return (s * (27 + 16 * (cx - 1)), s * (70 + 16 * (cy - 1)), 16 * s, 16 * s)

    def centre(cx, cy):
        r = cell_rect(cx, cy)
        return r[0] + r[2] // 2, r[1] + r[3] // 2

    def new_game():
        if is_game:
            move(win, face[0] + face[2] // 2, face[1] + face[3] // 2)
            button(True)
            button(False)
        wait_quiet(win, quiet=0.3)

    presses, releases = [], []
    for rep in range(5):
        # Every press and release is the first click of a fresh game, which never loses.
        new_game()
        cx, cy = columns // 2 - 2 + rep, rows // 2
        move(win, *centre(cx, cy))
        wait_quiet(win, quiet=0.2)
        probes = [cell_rect(cx, cy)] + ([face] if is_game else [])
        presses.append(latency(win, probes, lambda: button(True)))
        wait_quiet(win, quiet=0.3)
        releases.append(latency(win, probes, lambda: button(False)))
        wait_quiet(win, quiet=0.3)
    out["press"], out["release"] = statistics.median(presses), statistics.median(releases)

    if is_game:
        new_game()
        move(win, *centre(2, 2))
        button(True)
        button(False)
        time.sleep(1.5)
        out["clock_cpu"], out["clock_wakeups"] = cpu_between(pid, seconds=10)

    # 200 moves along a row with the left button held, one every 5 ms over most of the board.
    new_game()
    y = centre(1, max(1, rows // 2 - 3))[1]
    x0, x1 = centre(1, 1)[0], centre(columns, 1)[0]
    move(win, x0, y)
    wait_quiet(win, quiet=0.2)
    button(True)
    wait_quiet(win, quiet=0.3)

    def drag():
        for i in range(1, 201):
            move(win, x0 + (x1 - x0) * i // 200, y)
            time.sleep(0.005)
        wait_quiet(win, quiet=0.5)

    out["moves_cpu"], _ = cpu_between(pid, action=drag)
    button(False)
    wait_quiet(win, quiet=0.3)
    prog.stop()
    return out


FIGURES = [
    ("start", "start to first settled frame, ms"),
    ("rss", "resident memory after start, MiB"),
    ("idle_cpu", "idle: CPU per 10 s, ms"),
    ("idle_wakeups", "idle: wake-ups per s"),
    ("clock_cpu", "clock running: CPU per 10 s, ms"),
    ("clock_wakeups", "clock running: wake-ups per s"),
    ("press", "left press to changed pixels, ms"),
    ("release", "left release to changed pixels, ms"),
    ("moves_cpu", "CPU for 200 held-button moves, ms"),
]


def main():
    game, floor, columns, rows, scale, runs = sys.argv[1:7]
    columns, rows, scale, runs = int(columns), int(rows), int(scale), int(runs)
    home = tempfile.mkdtemp()
    with open(os.path.join(home, "orlvane.ini"), "w") as f:
        f.write(f"width = {columns}\nheight = {rows}\nscale = {scale}\n")
    s = 2 if scale else 1
    programs = [Program("game", [game], "Orlvane", home, s),
                Program("floor", [floor, str(columns), str(rows), str(scale)], "Floor", home, s)]
    results = {"game": [], "floor": []}
    for run in range(runs):
        # Interleaved, so that a slower spell of the machine falls on both.
        for prog in programs if run % 2 == 0 else reversed(programs):
            results[prog.label].append(measure(prog, columns, rows, prog.label == "game"))
    print(f"board {columns} x {rows}, scale {s}x, medians of {runs} runs "
          f"(game: {game}, floor: {floor})")
    print(f"{'figure':42} {'game':>10} {'floor':>10} {'ratio':>7}")
    for key, label in FIGURES:
        def med(label_):
            values = [r[key] for r in results[label_] if key in r]
            return statistics.median(values) if values else None
        g, fl = med("game"), med("floor")
        ratio = f"{g / fl:.2f}" if g is not None and fl else "-"
        fmt = lambda v: "-" if v is None else f"{v:.1f}"
        print(f"{label:42} {fmt(g):>10} {fmt(fl):>10} {ratio:>7}")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
