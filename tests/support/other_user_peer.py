#!/usr/bin/python3
"""A peer of another local user for the instance channel's tests (started as that user).

serve FOLDER NAME HEARD  makes FOLDER (open to all) and serves FOLDER/NAME.sock:
                         answers "ok" to every client and appends what it heard to HEARD.
ask SOCKET ANSWER        sends "status" to SOCKET and writes what came back to ANSWER
                         (empty: the connection was closed without an answer).
"""
import os
import socket
import sys

mode = sys.argv[1]
if mode == "serve":
    folder, name, heard = sys.argv[2:5]
    os.mkdir(folder)
    os.chmod(folder, 0o777)
    path = os.path.join(folder, name + ".sock")
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    os.chmod(path, 0o777)
    server.listen(64)
    while True:
        peer, _ = server.accept()
        peer.settimeout(2)
        try:
            data = peer.recv(65536)
        except OSError:
            data = b""
        if data:
            with open(heard, "ab") as log:
                log.write(data)
        try:
            peer.sendall(b"ok\n")
        except OSError:
            pass
        peer.close()
elif mode == "ask":
    path, answer_file = sys.argv[2:4]
    peer = socket.socket(socket.AF_UNIX)
    peer.settimeout(30)
    peer.connect(path)
    answer = b""
    try:
        peer.sendall(b"status\n")
        while True:
            more = peer.recv(65536)
            if not more:
                break
            answer += more
    except OSError:
        pass
    with open(answer_file, "wb") as out:
        out.write(answer)
