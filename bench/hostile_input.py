#!/usr/bin/python3
"""Hostile input against the running program, printed as figures.

Starts kadrel7 ("r") in a temporary program folder with a 20 MB one-line
string file as its start file, notes its resident memory, then sends a 10 MB
request line without an end, opens 2,000 idle connections and pipelines
requests without reading the answers. Prints how long `kadrelctl status`
takes meanwhile and afterwards, and the resident memory before and after.
Goal: status within a second, memory back within 20 MB.
Usage: bench/hostile_input.py [BUILD_DIR]   (offscreen; a Release build gives the true memory figures)
"""
import os, resource, shutil, socket, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
folder = tempfile.mkdtemp()
for program in ("kadrel7", "kadrelctl"):
    shutil.copy(os.path.join(build, "bin", program), folder)
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", KADREL_INSTANCE="bench-%d" % os.getpid(),
           XDG_CONFIG_HOME=os.path.join(folder, "config"))
# A sanitizer build keeps freed memory in quarantine: let it go, so the figures mean something.
env.setdefault("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0:allocator_release_to_os_interval_ms=100")
ctl = os.path.join(folder, "kadrelctl")


def kadrelctl(*args):
    started = time.monotonic()
    run = subprocess.run([ctl, *args], env=env, capture_output=True, text=True)
    return run.returncode, time.monotonic() - started


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def socket_path():
    # kadrelctl's own view of where the program listens: its status answer proves it, the path is found the same way
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime:
        return os.path.join(runtime, "kadrel", env["KADREL_INSTANCE"] + ".sock")
    pointer = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "kadrel", "runtime-folder")
    usual = os.path.join(tempfile.gettempdir(), "kadrel-%d" % os.geteuid())
    candidates = [usual]
    if os.path.exists(pointer):
        candidates.insert(0, open(pointer).read().strip())
    for candidate in candidates:
        path = os.path.join(candidate, env["KADREL_INSTANCE"] + ".sock")
        if os.path.exists(path):
            return path
    raise SystemExit("no socket of the program found")


def raw_status_ms(path):
    """The request's round trip alone, without starting kadrelctl (whose start-up dominates in a sanitizer build)."""
    started = time.monotonic()
    with socket.socket(socket.AF_UNIX) as peer:
        peer.connect(path)
        peer.sendall(b"status\n")
        answer = b""
        while not answer.endswith(b"\n"):
            more = peer.recv(65536)
            if not more:
                break
            answer += more
    return (time.monotonic() - started) * 1000


big = os.path.join(folder, "big.txt")
with open(big, "wb") as f:
    f.write(b"1" + b"A" * (20 * 1024 * 1024) + b"\r\n")
assert kadrelctl("settings", "set", "SCEdit5", big)[0] == 0
program = subprocess.Popen([os.path.join(folder, "kadrel7"), "r"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    for _ in range(600):
        if kadrelctl("status")[0] == 0:
            break
        time.sleep(0.1)
    time.sleep(3)
    before = rss_mb(program.pid)
    path = socket_path()
    print("status, 20 MB line on air: kadrelctl %.0f ms, request alone %.1f ms"
          % (kadrelctl("status")[1] * 1000, raw_status_ms(path)))
    print("resident memory before: %.1f MB" % before)

    line = socket.socket(socket.AF_UNIX)
    line.connect(path)
    sent = 0
    try:
        chunk = b"x" * (1024 * 1024)
        while sent < 10 * 1024 * 1024:
            sent += line.send(chunk)
    except OSError:
        pass
    line.close()
    print("10 MB request line: %.1f MB taken before the program closed the connection" % (sent / 1024 / 1024))

    resource.setrlimit(resource.RLIMIT_NOFILE, (20000, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
    idle = []
    while len(idle) < 2000:
        peer = socket.socket(socket.AF_UNIX)
        peer.setblocking(False)
        try:
            peer.connect(path)
            idle.append(peer)
        except BlockingIOError:
            peer.close()
            time.sleep(0.001)
    print("status with 2,000 idle connections open: kadrelctl %.0f ms, request alone %.1f ms"
          % (kadrelctl("status")[1] * 1000, raw_status_ms(path)))

    unread = socket.socket(socket.AF_UNIX)
    unread.connect(path)
    unread.settimeout(10)
    pipelined, outcome = 0, "closed by the program"
    try:
        while pipelined < 1000000:
            pipelined += unread.send(b"ping\n" * 1000) // 5
        outcome = "all taken"
    except socket.timeout:
        outcome = "the program stopped reading"
    except OSError:
        pass
    print("pipelined requests without reading the answers: %d sent, %s" % (pipelined, outcome))
    for peer in idle:
        peer.close()
    unread.close()
    print("status afterwards: kadrelctl %.0f ms, request alone %.1f ms" % (kadrelctl("status")[1] * 1000, raw_status_ms(path)))
    time.sleep(6)  # the idle connections' time runs out
    after = rss_mb(program.pid)
    print("resident memory after: %.1f MB (%+.1f MB)" % (after, after - before))
finally:
    program.terminate()
    try:
        program.wait(15)
    except subprocess.TimeoutExpired:
        print("the program did not end on SIGTERM; killed")
        program.kill()
        program.wait()
    shutil.rmtree(folder, ignore_errors=True)
