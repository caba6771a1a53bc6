#!/usr/bin/env python3
"""The delay from a ranking submission to its verdict under a storm of submissions.

    bench/server/verify_storm.py <build dir> [plays (default 1000)] [clients (default 64)]

Records PLAYS distinct real plays with the game executable (the bot on the six ranked stages,
one seed each; kept in /tmp/bb-storm-plays-N for the next run), then for each database:

  sqlite      blast-batter-server on a temp SQLite file with its verifier (WORKERS workers);
  postgresql  a throw-away PostgreSQL cluster (as bench/server/pg_restart.py makes one), the
              server with its verifier and a second blast-batter-verifier process beside it
              (WORKERS workers each);

CLIENTS threads, each an installation of its own, send the plays as the game does (each a new
name's first score, its play with its claim), all at once, and then follow their own plays
(GET /api/plays/ID every 20 ms) until each is decided. Prints per database the delay from each
submission's answer to the first read that shows it verified (median, p90, p99, worst), how many
were verified, and the verdicts per second over the storm, also per verifier worker. WORKERS
defaults to 4. The rate limits are off; all traffic stays on 127.0.0.1. Python 3 standard
library only.
"""
import base64
import concurrent.futures
import glob
import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

if len(sys.argv) < 2:
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    sys.exit(2)
BUILD = sys.argv[1]
PLAYS = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
CLIENTS = int(sys.argv[3]) if len(sys.argv) > 3 else 64
WORKERS = int(os.environ.get("WORKERS", "4"))
GAME = os.path.join(BUILD, "app/blast-batter")
SERVER = os.path.join(BUILD, "server/blast-batter-server")
VERIFIER = os.path.join(BUILD, "verifier/blast-batter-verifier")
for exe in (GAME, SERVER, VERIFIER):
    if not os.access(exe, os.X_OK):
        sys.exit(f"not built: {exe}")
STAGES = ["MainScene", "MainScene2", "MainScene3", "MainScene4", "MainScene5", "MainScene6"]
CLASSES = ["Ranking", "Ranking2", "Ranking3", "Ranking4", "Ranking5", "Ranking6"]


def record_plays():
    store = f"/tmp/bb-storm-plays-{PLAYS}"
    os.makedirs(store, exist_ok=True)

    def one(i):
        path = os.path.join(store, f"{i}.json")
        if os.path.exists(path):
            with open(path) as f:
                return json.load(f)
        work = tempfile.mkdtemp(prefix="bb-storm-rec-")
        try:
            subprocess.run([GAME, "--headless", "--scene", STAGES[i % 6], "--autoplay", "--seed", str(1000 + i),
                            "--seconds", "200", "--data-dir", os.path.join(work, "d"), "--save-play",
                            os.path.join(work, "p"), "--report", os.path.join(work, "r.json")],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(os.path.join(work, "r.json")) as f:
                rec = json.load(f)["plays"]["recorded"]
            with open(os.path.join(work, "p"), "rb") as f:
                data = base64.b64encode(f.read()).decode()
        finally:
            shutil.rmtree(work, ignore_errors=True)
        o = rec["outcome"]
        play = {"cls": CLASSES[rec["stage"] - 1], "Score": o["point"],
                "play": {"data": data, "seed": rec["seed"], "distance": o["highDistance"],
                         "homeruns": o["homerunNum"], "crushes": o["crushNum"]}}
        with open(path, "w") as f:
            json.dump(play, f)
        return play

    started = time.time()
    with concurrent.futures.ThreadPoolExecutor(max(1, (os.cpu_count() or 2) // 2)) as pool:
        plays = list(pool.map(one, range(PLAYS)))
    print(f"{PLAYS} plays ready in {time.time() - started:.1f} s", flush=True)
    return plays


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def call(base, method, path, body=None, token=None):
    req = urllib.request.Request(base + path, method=method, data=json.dumps(body).encode() if body else None,
                                 headers={"Content-Type": "application/json",
                                          **({"X-Installation-Token": token} if token else {})})
    try:
        with urllib.request.urlopen(req, timeout=30) as r:
            return r.status, json.loads(r.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, None
    except OSError:
        return 0, None


def storm(label, db, plays, extra_verifier):
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    work = tempfile.mkdtemp(prefix="bb-storm-")
    log = open(os.path.join(work, "server.log"), "w")
    server = subprocess.Popen([SERVER, "--port", str(port), "--db", db, "--threads", "8", "--rate-limit", "0",
                               "--read-rate-limit", "0", "--installation-limit", "0", "--cache-ms", "0",
                               "--max-connections-per-address", "0", "--verifier-workers", str(WORKERS)],
                              stdout=log, stderr=log)
    second = None
    try:
        for _ in range(200):
            if call(base, "GET", "/api/health")[0] == 200:
                break
            time.sleep(0.05)
        workers = WORKERS
        if extra_verifier:
            second = subprocess.Popen([VERIFIER, "--db", db, "--workers", str(WORKERS)], stdout=log, stderr=log)
            workers += WORKERS
        shares = [plays[c::CLIENTS] for c in range(CLIENTS)]
        delays, verdicts, errors = [], {}, []
        lock = threading.Lock()
        barrier = threading.Barrier(CLIENTS)

        def client(c):
            token = call(base, "POST", "/api/installations")[1]["installationToken"]
            barrier.wait()
            sent = []
            for k, p in enumerate(shares[c]):
                body = {"Name": f"S{c}x{k}(ID:{c:03d}{k:03d})", "Score": p["Score"], "play": p["play"]}
                status, r = call(base, "POST", "/api/classes/" + p["cls"], body, token)
                if status not in (200, 201) or not r or "submission" not in r:
                    with lock:
                        errors.append(f"{status} {r}")
                    continue
                sent.append((r["submission"]["play"], time.monotonic()))
            waiting = dict(sent)
            deadline = time.monotonic() + 600
            while waiting and time.monotonic() < deadline:
                for pid in list(waiting):
                    status, r = call(base, "GET", f"/api/plays/{pid}?data=0", token=token)
                    if status == 200 and r["state"] != "pending":
                        with lock:
                            verdicts[r["state"]] = verdicts.get(r["state"], 0) + 1
                            if r["state"] == "verified":
                                delays.append(time.monotonic() - waiting[pid])
                            elif len(errors) < 5:
                                errors.append(f"{pid} {r['state']}: {r.get('reason')}")
                        del waiting[pid]
                time.sleep(0.02)

        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(CLIENTS) as pool:
            list(pool.map(client, range(CLIENTS)))
        took = time.monotonic() - started
        delays.sort()

        def q(f):
            return delays[min(len(delays) - 1, int(f * len(delays)))] if delays else float("nan")

        done = sum(verdicts.values())
        print(f"{label}: {len(plays)} plays from {CLIENTS} clients, {workers} verifier workers"
              f"{' in two processes' if extra_verifier else ''}: {verdicts.get('verified', 0)} verified"
              f"{', ' + str(verdicts) if set(verdicts) - {'verified'} else ''} in {took:.1f} s "
              f"({done / took:.1f} verdicts/s, {done / took / workers:.2f} per worker); submission to verified: "
              f"median {q(0.5):.2f} s, p90 {q(0.9):.2f} s, p99 {q(0.99):.2f} s, worst {delays[-1] if delays else 0:.2f} s",
              flush=True)
        for e in errors[:5]:
            print("  " + e)
    finally:
        for p in (second, server):
            if p:
                p.terminate()
                p.wait()
        log.close()
        shutil.rmtree(work, ignore_errors=True)


def postgres():
    bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    if not bins:
        return None, None
    bin_dir = os.path.dirname(bins[-1])
    work = tempfile.mkdtemp(prefix="bb-storm-pg-")
    as_user = []
    if os.geteuid() == 0:
        pw = pwd.getpwnam("postgres")
        os.chown(work, pw.pw_uid, pw.pw_gid)
        as_user = ["runuser", "-u", "postgres", "--"]
    data = os.path.join(work, "data")
    opts = f"-k {work} -c listen_addresses='' -p 5432 -c fsync=off -c max_connections=200"
    subprocess.run(as_user + [f"{bin_dir}/initdb", "-D", data, "-A", "trust", "-U", "bb", "-E", "UTF8",
                              "--locale=C", "--no-sync"], check=True, stdout=subprocess.DEVNULL, cwd="/")

    def ctl(*args):
        subprocess.run(as_user + [f"{bin_dir}/pg_ctl", "-D", data, "-l", os.path.join(work, "pg.log"), "-w", "-t",
                                  "60", "-o", opts, *args], check=True, stdout=subprocess.DEVNULL, cwd="/")

    ctl("start")
    return f"postgresql:///postgres?host={work}&port=5432&user=bb", lambda: (ctl("stop", "-m", "fast"),
                                                                            shutil.rmtree(work, ignore_errors=True))


plays = record_plays()
sqlite_dir = tempfile.mkdtemp(prefix="bb-storm-sqlite-")
try:
    storm("sqlite", os.path.join(sqlite_dir, "ranking.sqlite"), plays, False)
finally:
    shutil.rmtree(sqlite_dir, ignore_errors=True)
url, stop = postgres()
if url:
    try:
        storm("postgresql", url, plays, True)
    finally:
        stop()
else:
    print("postgresql: no PostgreSQL binaries under /usr/lib/postgresql (the postgresql package)")
