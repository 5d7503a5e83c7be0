#!/usr/bin/python3
"""Two real screens sending to one FTP server, as printed figures.

Two copies of the program, each in a folder and on an Xvfb display of its
own, send their state every 5 s (test-only KADREL_FLEET_PERIOD_SECONDS) to
one local server, pyftpdlib (`python3 -m pyftpdlib -w`) or vsftpd, for some
minutes; every 5 s `kadrelctl fleet status --stale-after 0.25` reads the
fleet back. Printed per server: the sends each copy logged as failed, and
the status checks that found a screen not fresh. Goal: none of either.
Usage: bench/fleet_servers.py [BUILD_DIR] [--minutes M] [--server pyftpdlib|vsftpd]
(default build-test, 3 minutes, both servers; needs Xvfb)
"""
import os, shutil, socket, subprocess, sys, tempfile, time

args = sys.argv[1:]
build = args.pop(0) if args and not args[0].startswith("--") else "build-test"
minutes = float(args[args.index("--minutes") + 1]) if "--minutes" in args else 3
servers = [args[args.index("--server") + 1]] if "--server" in args else ["pyftpdlib", "vsftpd"]
period = 5


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(kind, work, root):
    port = free_port()
    if kind == "pyftpdlib":
        log = open(os.path.join(work, "pyftpdlib.log"), "wb")
        return subprocess.Popen(["/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", str(port), "-w",
                                 "-d", root], stdout=log, stderr=subprocess.STDOUT), port
    empty = os.path.join(work, "empty")
    os.makedirs(empty, exist_ok=True)
    conf = os.path.join(work, "vsftpd.conf")
    with open(conf, "w") as f:
        f.write(f"listen=YES\nlisten_address=127.0.0.1\nlisten_port={port}\nrun_as_launching_user=YES\n"
                f"anonymous_enable=YES\nno_anon_password=YES\nanon_root={root}\nanon_upload_enable=YES\n"
                f"anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nwrite_enable=YES\nanon_umask=022\n"
                f"allow_writeable_chroot=YES\nsecure_chroot_dir={empty}\nlocal_enable=NO\nseccomp_sandbox=NO\n"
                f"pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=YES\nconnect_from_port_20=NO\n"
                f"background=NO\nxferlog_enable=NO\n")
    return subprocess.Popen(["/usr/sbin/vsftpd", conf], cwd=root), port


def display():
    number = 170
    while os.path.exists(f"/tmp/.X11-unix/X{number}"):
        number += 1
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            break
        time.sleep(0.1)
    return xvfb, f":{number}"


def run(kind):
    work = tempfile.mkdtemp(prefix="fleet-servers-")
    root = os.path.join(work, "ftp")
    os.makedirs(root)
    started = []
    try:
        server, port = start_server(kind, work, root)
        started.append(server)
        time.sleep(1)
        copies = []
        for name in ("hall-a", "hall-b"):
            folder = os.path.join(work, name)
            os.makedirs(os.path.join(folder, "protocol"))
            for program in ("kadrel7", "kadrelctl"):
                shutil.copy(os.path.join(build, "bin", program), folder)
            xvfb, number = display()
            started.append(xvfb)
            env = dict(os.environ, KADREL_INSTANCE=f"fleet-servers-{name}-{os.getpid()}",
                       XDG_CONFIG_HOME=os.path.join(folder, "config"), DISPLAY=number, QT_QPA_PLATFORM="xcb",
                       KADREL_FLEET_PERIOD_SECONDS=str(period),
                       ASAN_OPTIONS="detect_leaks=0:quarantine_size_mb=0")
            cfg = os.path.join(folder, "kadrel.cfg")
            with open(os.path.join(folder, "block.str"), "wb") as f:
                f.write(b"^1\r\n~0\r\n1" + b"Two screens send to one server. " * 4 + b"\r\n")
            for key, value in (("SCEdit89", "127.0.0.1"), ("SCEdit90", str(port)), ("SCEdit91", "anonymous"),
                               ("SCEdit92", "screen"), ("SCEdit93", "fleet"), ("SCCheckbox16", "True"),
                               ("SCEdit107", name), ("SCCheckbox32", "True"), ("SCCheckbox22", "True"),
                               ("SCEdit103", os.path.join(folder, "protocol")),
                               ("SCEdit5", os.path.join(folder, "block.str"))):
                subprocess.run([os.path.join(folder, "kadrelctl"), "settings", "set", key, value, "--file", cfg],
                               env=env, check=True, capture_output=True)
            log = open(os.path.join(folder, "program.log"), "wb")
            program = subprocess.Popen([os.path.join(folder, "kadrel7"), "r"], env=env, stdout=log,
                                       stderr=subprocess.STDOUT)
            started.append(program)
            copies.append((name, folder, cfg, env))
        time.sleep(20)  # both copies up and past their first send
        checks, bad = 0, 0
        deadline = time.time() + minutes * 60
        while time.time() < deadline:
            name, folder, cfg, env = copies[0]
            status = subprocess.run([os.path.join(folder, "kadrelctl"), "fleet", "status", "--stale-after", "0.25",
                                     "--file", cfg], env=env, capture_output=True, text=True)
            checks += 1
            if status.returncode != 0:
                bad += 1
                print(f"  check {checks}: exit {status.returncode}: {status.stdout.strip()} {status.stderr.strip()}")
            time.sleep(period)
        print(f"{kind}: {minutes:g} min, sending every {period} s; fleet status checks not all fresh: {bad} of {checks}")
        for name, folder, cfg, env in copies:
            with open(os.path.join(folder, "program.log"), "rb") as f:
                failed = [line for line in f.read().decode("utf-8", "replace").splitlines()
                          if "screen status not sent" in line]
            print(f"  {name}: {len(failed)} failed sends logged" + "".join(f"\n    {line}" for line in failed[:5]))
    finally:
        for process in reversed(started):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)


for kind in servers:
    run(kind)
