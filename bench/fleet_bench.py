#!/usr/bin/python3
"""The fleet, as printed figures.

1. 1,000 synthetic screens (status.json, a 640 x 360 screen.png, a day of
   protocol files) on a local vsftpd: the time, peak memory and FTP control
   connections of `kadrelctl fleet status` and `kadrelctl fleet report`.
   Goal: each under 30 s and 200 MB, over one connection.
2. The real program on its own Xvfb display with its string running, sending
   its status and picture every second (test-only KADREL_FLEET_PERIOD_SECONDS)
   to that server: the string window's frame intervals, seen from outside
   through the X DAMAGE extension, against the same run with sending off.
   Goal: no interval above 1.5 x the display period (60 Hz: 25 ms). Both
   with the string opaque and see-through (colour key on, cut to its
   letters by an X shape, as on a desktop without a compositing manager).
   The display period is the screen's refresh period as the X server's
   RandR reports it (60 Hz when it reports none).
Usage: bench/fleet_bench.py [BUILD_DIR] [--screens N] [--seconds S] [--frames-only]
(--frames-only: the second part alone; a Release build gives the true
figures, `nice -n -5` keeps other work on the machine from bending them;
needs vsftpd, Xvfb and python3-xlib)
"""
import os, shutil, socket, statistics, struct, subprocess, sys, tempfile, time, zlib

args = sys.argv[1:]
build = args.pop(0) if args and not args[0].startswith("--") else "build-bench"
screens = int(args[args.index("--screens") + 1]) if "--screens" in args else 1000
seconds = int(args[args.index("--seconds") + 1]) if "--seconds" in args else 20
frames_only = "--frames-only" in args
work = tempfile.mkdtemp(prefix="fleet-bench-")
root = os.path.join(work, "ftp")
folder = os.path.join(work, "program")
os.makedirs(os.path.join(folder, "protocol"))
for program in ("kadrel7", "kadrelctl"):
    shutil.copy(os.path.join(build, "bin", program), folder)
ctl = os.path.join(folder, "kadrelctl")
cfg = os.path.join(folder, "kadrel.cfg")
env = dict(os.environ, KADREL_INSTANCE="fleet-bench-%d" % os.getpid(), XDG_CONFIG_HOME=os.path.join(folder, "config"))
# A sanitizer build keeps freed memory in quarantine: let it go, so the figures mean something.
env.setdefault("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0:allocator_release_to_os_interval_ms=100")


def png(width, height, seed):
    # Flat areas with some detail, as a picture of a string and outputs is.
    rows = b"".join(b"\0" + bytes(v for x in range(width)
                                   for v in ((x // 16 * 20 + seed) % 256, (y // 12 * 30) % 256, ((x ^ y) & 8) * 16))
                    for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_vsftpd():
    port = free_port()
    empty = os.path.join(work, "empty")
    os.makedirs(empty, exist_ok=True)
    log = os.path.join(work, "vsftpd.log")
    conf = os.path.join(work, "vsftpd.conf")
    with open(conf, "w") as f:
        f.write(f"""listen=YES\nlisten_address=127.0.0.1\nlisten_port={port}\nbackground=NO\nrun_as_launching_user=YES
seccomp_sandbox=NO\nlocal_enable=NO\nanonymous_enable=YES\nno_anon_password=YES\nanon_root={root}\nwrite_enable=YES
anon_upload_enable=YES\nanon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nanon_umask=022
allow_writeable_chroot=YES\nsecure_chroot_dir={empty}\nport_enable=YES\nconnect_from_port_20=NO\npasv_enable=YES
pasv_address=127.0.0.1\nxferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file={log}\ndual_log_enable=NO
max_clients=5000\nmax_per_ip=5000\n""")
    # Run as the launching user, vsftpd serves its working folder: the bench's own, never the caller's.
    os.makedirs(root, exist_ok=True)
    server = subprocess.Popen(["/usr/sbin/vsftpd", conf], cwd=root)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return server, port, log
        except OSError:
            time.sleep(0.1)
    sys.exit("vsftpd did not start")


def connections(log):
    try:
        return sum(1 for line in open(log, errors="replace") if "CONNECT: Client" in line)
    except FileNotFoundError:
        return 0


def run_measured(*command):
    started = time.monotonic()
    pid = os.fork()
    if pid == 0:
        with open(os.path.join(work, "out.txt"), "wb") as out, open(os.path.join(work, "err.txt"), "wb") as err:
            os.dup2(out.fileno(), 1)
            os.dup2(err.fileno(), 2)
            os.execve(command[0], list(command), env)
    _, status, usage = os.wait4(pid, 0)
    return time.monotonic() - started, usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status)


server, port, log = start_vsftpd()
started = []
try:
    for key, value in (("SCEdit89", "127.0.0.1"), ("SCEdit90", str(port)), ("SCEdit91", "anonymous"),
                       ("SCEdit92", "bench"), ("SCEdit93", "fleet"), ("SCCheckbox16", "True")):
        subprocess.run([ctl, "settings", "set", key, value, "--file", cfg], env=env, check=True, capture_output=True)

    # ---- 1. a thousand screens
    if not frames_only:
        picture = png(640, 360, 7)
        now = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime())
        day = time.strftime("%Y%m%d")
        for i in range(screens):
            name = "screen-%04d" % i
            base = os.path.join(root, "fleet", "screens", name)
            os.makedirs(os.path.join(base, "protocol"))
            sent = now if i % 10 else "2020-01-01T00:00:00"  # every tenth is stale
            with open(os.path.join(base, "status.json"), "w") as f:
                f.write('{"format":1,"version":"7","screen":"%s","sentAt":"%s","periodSeconds":300,'
                        '"dispatcher":{"state":"armed"},"outputs":[{"letter":"s","slot":"1","file":"news.str"}],'
                        '"errors":{"count":0,"last":[]}}' % (name, sent))
            with open(os.path.join(base, "screen.png"), "wb") as f:
                f.write(picture)
            for hour in range(0, 24, 2):
                with open(os.path.join(base, "protocol", "%s%02d00.csv" % (day, hour)), "wb") as f:
                    f.write(b"".join(b"%d \xef\xee\xe2\xf2\xee\xf0 ;%s_%02d_%02d_00;1;0;line \r\n" % (n, day.encode(), hour, n)
                                     for n in range(20)))
        print(f"\nkadrelctl fleet on {screens} synthetic screens (vsftpd on 127.0.0.1, 640 x 360 PNG of "
              f"{len(picture) // 1024} KB each)")
        for label, command in (("status", [ctl, "fleet", "status", "--file", cfg]),
                               ("report", [ctl, "fleet", "report", "--html", os.path.join(work, "fleet.html"), "--file", cfg]),
                               ("protocol (one day)", [ctl, "fleet", "protocol", "--from", time.strftime("%Y-%m-%d"),
                                                       "--to", time.strftime("%Y-%m-%d"), "--out",
                                                       os.path.join(work, "merged.csv"), "--file", cfg])):
            before = connections(log)
            elapsed, peak, code = run_measured(*command)
            lines = sum(1 for _ in open(os.path.join(work, "out.txt"), "rb"))
            extra = ""
            if label == "report":
                extra = f", page {os.path.getsize(os.path.join(work, 'fleet.html')) // (1024 * 1024)} MB"
            print(f"  fleet {label:18s} {elapsed:6.2f} s, peak {peak:6.1f} MB, exit {code}, "
                  f"{connections(log) - before} control connection(s), {lines} lines out{extra}")
            if label != "protocol (one day)":
                print(f"    goal under 30 s and 200 MB over one connection: "
                      f"{'met' if elapsed < 30 and peak < 200 and connections(log) - before == 1 else 'NOT met'}")

    # ---- 2. the string's frames while the screen takes and sends its picture
    from Xlib import X, display as xdisplay
    from Xlib.ext import damage

    number = 150
    while os.path.exists(f"/tmp/.X11-unix/X{number}"):
        number += 1
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"])
    started.append(xvfb)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            break
        time.sleep(0.1)
    env.update(DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb", KADREL_FLEET_PERIOD_SECONDS="1")
    top, band = 400, 120
    # The start string: a long line that keeps the string moving through the whole run.
    with open(os.path.join(folder, "block.str"), "wb") as f:
        f.write(b"^1\r\n~0\r\n1" + b"Fleet benchmark: the string runs while the screen sends its picture. " * 8 + b"\r\n")
    for key, value in (("SCEdit5", os.path.join(folder, "block.str")), ("SCEdit43", str(top)), ("SCEdit18", "40"),
                       ("SCEdit107", "bench"),
                       ("SCEdit103", os.path.join(folder, "protocol"))):
        subprocess.run([ctl, "settings", "set", key, value, "--file", cfg], env=env, check=True, capture_output=True)

    def display_period_ms():
        # The refresh rate of the mode in use ("*"), as the program's frame pacer reads it; Xvfb may report none.
        out = subprocess.run(["xrandr", "--display", f":{number}", "--current"], capture_output=True, text=True).stdout
        for line in out.splitlines():
            for word in line.split():
                if "*" in word:
                    try:
                        rate = float(word.strip("*+"))
                        if rate > 0:
                            return 1000 / rate, f"{rate:.2f} Hz from RandR"
                    except ValueError:
                        pass
        return 1000 / 60, "60 Hz, RandR reports none"

    def pictures_sent():
        # Every picture goes up under a temporary name and is renamed into place: count the uploads.
        try:
            return sum(1 for line in open(log, errors="replace") if "OK UPLOAD" in line and "screen.png" in line)
        except FileNotFoundError:
            return 0

    def frames(sending, see_through):
        for key, value in (("SCCheckbox32", sending), ("SCCheckBox9", see_through)):
            subprocess.run([ctl, "settings", "set", key, "True" if value else "False", "--file", cfg],
                           env=env, check=True, capture_output=True)
        program = subprocess.Popen([os.path.join(folder, "kadrel7"), "r"], env=env, stderr=subprocess.DEVNULL)
        started.append(program)
        time.sleep(8)  # start-up, first lines prepared
        sent_before = pictures_sent()
        d = xdisplay.Display(f":{number}")
        d.damage_query_version()
        # One event per picture, taken off the damage at once: a see-through string's picture is clipped to
        # its letters, and rectangle by rectangle it would bring thousands of events a frame.
        watched = d.screen().root.damage_create(damage.DamageReportNonEmpty)
        # Each event's moment as it comes (the X server's damage timestamps do not advance without input);
        # the loop ends on time however many events wait.
        stamps = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not d.pending_events():
                time.sleep(0.0005)
                continue
            event = d.next_event()
            area = getattr(event, "area", None)
            if area is None:
                continue
            d.damage_subtract(watched, X.NONE, X.NONE)
            if area.y < top + band and area.y + area.height > top:
                stamps.append(time.monotonic())
        d.close()
        sent = pictures_sent() - sent_before
        subprocess.Popen([os.path.join(folder, "kadrel7"), "kill"], env=env).wait()
        program.wait(30)
        # Rectangles of one frame come together: a frame is a burst more than 2 ms after the last.
        starts = [t for i, t in enumerate(stamps) if i == 0 or t - stamps[i - 1] > 0.002]
        intervals = [(b - a) * 1000 for a, b in zip(starts, starts[1:])]
        # When the long ones came, in seconds into the measured run.
        late = [f"{starts[i + 1] - starts[0]:.1f}" for i, v in enumerate(intervals) if v > 1.5 * period]
        return intervals, sent, late

    period, source = display_period_ms()
    print(f"\nThe string's frames on Xvfb 1920x1080 for {seconds} s (X DAMAGE on the string's band); "
          f"display period {period:.2f} ms ({source}); load average {os.getloadavg()[0]:.2f}")
    # The string opaque (the frame thread's pictures alone), then see-through (the colour key on: with no
    # compositing manager on Xvfb, the window cut to its letters by an X shape).
    for see_through, sending in ((False, False), (False, True), (True, False), (True, True)):
        if not sending:
            print("  the string " + ("see-through (colour key, X shape)" if see_through else "opaque"))
        label = "sending every 1 s" if sending else "not sending"
        intervals, sent, late = frames(sending, see_through)
        if not intervals:
            print(f"    {label}: no frames seen")
            continue
        worst = max(intervals)
        over = sum(1 for i in intervals if i > 1.5 * period)
        print(f"    {label:18s} frames {len(intervals) + 1}, median interval {statistics.median(intervals):.2f} ms, "
              f"longest {worst:.2f} ms, above 1.5 x the display period: {over}"
              + (f", pictures taken and sent: {sent}" if sending else "")
              + (f" (at {', '.join(late[:8])} s)" if late else ""))
        if sending:
            print(f"      goal no interval above 1.5 x the display period ({1.5 * period:.1f} ms): "
                  f"{'met' if worst <= 1.5 * period and sent > 0 else 'NOT met'}")
    print(f"  load average after: {os.getloadavg()[0]:.2f}")
    xvfb.terminate()
    xvfb.wait()
finally:
    for process in reversed(started):  # what a failed run left behind
        if process.poll() is None:
            process.kill()
            process.wait()
    server.terminate()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)
