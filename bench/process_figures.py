#!/usr/bin/env python3
"""Whole-process figures of the game, on the renderer it chooses and on OpenGL, and of the floor
program, measured in one run on one X server.

Input goes in through XTest and pixels are read back with XGetImage (ctypes, no extra modules), so
a latency is the time from the faked event to the first changed pixel of the probed area. Processor
time and wake-ups come from /proc: utime+stime of the process, the run time of every thread
(schedstat, in ns) and the context switches of every thread. Memory is read from status and
smaps_rollup 2 s after the first frame. A main-thread stall is a stretch in which the main thread
was neither waiting for the X server (poll and its kin) nor asleep in one: its state is sampled
from /proc/PID/syscall about every millisecond through the first second after the first frame.
Every start gets a Mesa shader cache of its own, empty, so that no run profits from another's.
Usage: process_figures.py GAME FLOOR COLUMNS ROWS SCALE RUNS  (DISPLAY must name the X server)
"""
import ctypes
import glob
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile

# The board's place in the window, from the scripts' one source of the window's geometry.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "lib", "window_geometry.sh")) as _f:
    GEOMETRY = {n: int(v) for n, _, v in (line.strip().partition("=") for line in _f) if v.isdigit()}
import threading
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


def wait_quiet(win, quiet=0.4, limit=20.0, title=None, changes=None):
    """Polls the window until it has not changed for `quiet` seconds; returns the time of its last
    change (None when the window never showed anything). With `title`, a window that cannot be
    read is looked up again by name: SDL may replace the window it first made. The time of every
    change to a picture that is not one flat colour (a window not yet painted) is appended to
    `changes`, when given."""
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
            if changes is not None and shot.count(shot[:4]) * 4 != len(shot):
                changes.append(now)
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


# System calls in which a thread waits for its X connection (events or replies), by number on x86-64:
# poll, select, pselect6, ppoll, epoll_wait, epoll_pwait, epoll_pwait2.
WAITING_CALLS = {"7", "23", "270", "271", "232", "281", "441"}


class MainThreadSampler(threading.Thread):
    """Notes, about every millisecond, whether the main thread waits for X or is held elsewhere
    (running, or blocked in anything else: a lock, a thread it joins, a device)."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.path = f"/proc/{pid}/task/{pid}/syscall"
        self.samples = []  # (time, waiting)
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            try:
                with open(self.path) as f:
                    call = f.read().split(" ", 1)[0].strip()
            except OSError:
                return
            self.samples.append((time.monotonic(), call in WAITING_CALLS))
            time.sleep(0.0008)

    def longest_stall_ms(self, begin, end):
        """The longest run of samples in [begin, end] that found the thread held, from the sample
        before it to the sample after it (so a single held sample counts about 2 ms)."""
        longest = 0.0
        held_since = None
        last_wait = begin
        for t, waiting in self.samples:
            if t < begin or t > end:
                continue
            if waiting:
                if held_since is not None:
                    longest = max(longest, t - held_since)
                    held_since = None
                last_wait = t
            elif held_since is None:
                held_since = last_wait
        if held_since is not None:
            longest = max(longest, end - held_since)
        return longest * 1000


class Program:
    def __init__(self, label, argv, title, home, scale, env=None):
        self.label, self.argv, self.title, self.home, self.scale = label, argv, title, home, scale
        self.env = env or {}

    def start(self):
        self.cache = tempfile.mkdtemp(prefix="shader-cache-")
        env = dict(os.environ, HOME=self.home, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"),
                   MESA_SHADER_CACHE_DIR=self.cache, **self.env)
        start = time.monotonic()
        self.proc = subprocess.Popen(self.argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.sampler = MainThreadSampler(self.proc.pid)
        self.sampler.start()
        self.win = 0
        while not self.win:
            if self.proc.poll() is not None:
                sys.exit(f"{self.label} exited with status {self.proc.returncode}")
            if time.monotonic() - start > 30:
                sys.exit(f"{self.label}: no window within 30 s")
            self.win = find_window(self.title)
            time.sleep(0.002)
        changes = []
        settled = wait_quiet(self.win, quiet=1.0, title=self.title, changes=changes)
        self.win = find_window(self.title)
        if settled is None:
            sys.exit(f"{self.label}: the window never showed a frame")
        self.first_frame = changes[0] if changes else settled
        while time.monotonic() < self.first_frame + 1.0:
            time.sleep(0.01)
        self.sampler.done.set()
        self.sampler.join()
        self.stall = self.sampler.longest_stall_ms(self.first_frame, self.first_frame + 1.0)
        self.opengl = self.maps_opengl()
        return (settled - start) * 1000

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit event
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.cache, ignore_errors=True)

    def maps_opengl(self):
        """Whether the process has loaded Mesa's OpenGL (its GLX library or a DRI driver)."""
        with open(f"/proc/{self.proc.pid}/maps") as f:
            return any("libGLX_mesa" in line or "_dri.so" in line for line in f)

    def memory_mib(self):
        """Resident memory, proportional share (whole, and of anonymous, file and shared memory) and
    private dirty pages, in MiB."""
        out = {}
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    out["rss"] = int(line.split()[1]) / 1024
        with open(f"/proc/{self.proc.pid}/smaps_rollup") as f:
            for line in f:
                key = line.split(":")[0]
                if key in ("Pss", "Private_Dirty", "Pss_Anon", "Pss_File", "Pss_Shmem"):
                    out[key.lower()] = int(line.split()[1]) / 1024
        return out


def measure(prog, columns, rows, is_game):
    s = prog.scale
    out = {"start": prog.start(), "stall": prog.stall, "opengl": prog.opengl}
    pid, win = prog.proc.pid, prog.win
    while time.monotonic() < prog.first_frame + 2.0:
        time.sleep(0.01)
    out.update(prog.memory_mib())
    out["idle_cpu"], out["idle_wakeups"] = cpu_between(pid, seconds=10)
    width = 16 * columns + 40
    face = (s * (width // 2 - 12), s * 16, s * 24, s * 24)

    def cell_rect(cx, cy):
        return (s * (GEOMETRY["BOARD_X"] + GEOMETRY["CELL"] * (cx - 1)),
                s * (GEOMETRY["BOARD_Y"] + GEOMETRY["CELL"] * (cy - 1)), GEOMETRY["CELL"] * s, GEOMETRY["CELL"] * s)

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
    ("rss", "resident memory (RSS) after start, MiB"),
    ("pss", "proportional share (Pss) after start, MiB"),
    ("pss_anon", "  of which anonymous (heap, stacks), MiB"),
    ("pss_file", "  of which files (libraries), MiB"),
    ("pss_shmem", "  of which shared with X (window), MiB"),
    ("private_dirty", "Private_Dirty after start, MiB"),
    ("stall", "longest main-thread stall, 1st s, ms"),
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
        # More of the game's settings, e.g. SETTINGS="no_guess=1 level=2 hex=1": every first click
        # below is then a no-guess deal.
        for setting in os.environ.get("SETTINGS", "").split():
            key, value = setting.split("=", 1)
            f.write(f"{key} = {value}\n")
    s = 2 if scale else 1
    # The game on the renderer it chooses, the game on OpenGL (what it draws with where there is a
    # GPU, forced here), and the floor program on the accelerated renderer (OpenGL) and on the
    # software renderer without OpenGL (floor-sw), the floor of the game where it has no GPU.
    floor_argv = [floor, str(columns), str(rows), str(scale)]
    programs = [Program("game", [game], "Orlvane", home, s),
                Program("game-gl", [game], "Orlvane", home, s, {"SDL_RENDER_DRIVER": "opengl"}),
                Program("floor", floor_argv, "Floor", home, s),
                Program("floor-sw", floor_argv + ["software"], "Floor", home, s)]
    results = {p.label: [] for p in programs}
    for run in range(runs):
        # Interleaved, each run in another order, so that a slower spell of the machine falls on all.
        order = programs[run % len(programs):] + programs[:run % len(programs)]
        for prog in order if run % 2 == 0 else reversed(order):
            results[prog.label].append(measure(prog, columns, rows, not prog.label.startswith("floor")))
    print(f"board {columns} x {rows}, scale {s}x, medians of {runs} runs "
          f"(game: {game}, floor: {floor})")
    for label in results:
        gl = sum(1 for r in results[label] if r["opengl"])
        print(f"  {label}: OpenGL loaded in {gl} of {len(results[label])} runs")
    print(f"{'figure':42} {'game':>9} {'game-gl':>9} {'floor':>9} {'floor-sw':>9} {'g/floor':>8} "
          f"{'gl/floor':>8} {'g/sw':>8}")
    for key, label in FIGURES:
        def med(label_):
            values = [r[key] for r in results[label_] if key in r]
            return statistics.median(values) if values else None
        g, gl, fl, sw = med("game"), med("game-gl"), med("floor"), med("floor-sw")
        ratio = lambda v, base: f"{v / base:.2f}" if v is not None and base else "-"
        fmt = lambda v: "-" if v is None else f"{v:.1f}"
        print(f"{label:42} {fmt(g):>9} {fmt(gl):>9} {fmt(fl):>9} {fmt(sw):>9} {ratio(g, fl):>8} "
              f"{ratio(gl, fl):>8} {ratio(g, sw):>8}")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
