#!/usr/bin/env python3
"""How many requests fail across a restart of PostgreSQL under blast-batter-server.

    bench/server/pg_restart.py <path/to/blast-batter-server> [requests per round (default 200)]

Makes a throw-away PostgreSQL cluster (the Debian binaries under /usr/lib/postgresql/*/bin;
initdb refuses root, so as root it runs as the postgres user) listening on a unix socket only,
starts the server on it, and fills the server's pool of connections with requests from 16
threads at once. Then, ROUNDS times (default 3):

  restart   pg_ctl restart (fast mode: every connection is ended), then the requests, half one
            after the other and half from 16 threads at once;
  down      pg_ctl stop, 20 requests while the database is down (these fail: 503), pg_ctl start,
            then the requests.

The requests are a mix of what the game sends: the top 100 of a ranking class, a count, one
record, a record created, a new installation. Prints per round how many failed (the goal: none
once the database is back). Python 3 standard library only; all traffic stays on 127.0.0.1.
"""
import concurrent.futures
import glob
import json
import os
import pwd
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

if len(sys.argv) < 2:
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    sys.exit(2)
SERVER = sys.argv[1]
REQUESTS = int(sys.argv[2]) if len(sys.argv) > 2 else 200
ROUNDS = int(os.environ.get("ROUNDS", "3"))

bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
if not bins:
    sys.exit("PostgreSQL binaries not found under /usr/lib/postgresql/*/bin (install the postgresql package)")
BIN = os.path.dirname(bins[-1])
work = tempfile.mkdtemp(prefix="bb-pg-restart-")
as_user = []
if os.geteuid() == 0:
    pw = pwd.getpwnam("postgres")
    os.chown(work, pw.pw_uid, pw.pw_gid)
    as_user = ["runuser", "-u", "postgres", "--"]
data = os.path.join(work, "data")
opts = f"-k {work} -c listen_addresses='' -p 5432 -c fsync=off -c max_connections=200"


def pg_ctl(*args):
    subprocess.run(as_user + [f"{BIN}/pg_ctl", "-D", data, "-l", os.path.join(work, "pg.log"), "-w", "-t", "60",
                              "-o", opts, *args], check=True, stdout=subprocess.DEVNULL, cwd="/")


subprocess.run(as_user + [f"{BIN}/initdb", "-D", data, "-A", "trust", "-U", "bb", "-E", "UTF8", "--locale=C",
                          "--no-sync"], check=True, stdout=subprocess.DEVNULL, cwd="/")
pg_ctl("start")

s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
log = open(os.path.join(work, "server.log"), "w")
# The limits off, so that every failure is the database's (an older server has no installation limit).
usage = subprocess.run([SERVER, "--help"], capture_output=True, text=True).stdout
limits = ["--rate-limit", "0", "--read-rate-limit", "0", "--cache-ms", "0"]
if "--installation-limit" in usage:
    limits += ["--installation-limit", "0"]
server = subprocess.Popen([SERVER, "--port", str(port), "--threads", "4", "--db",
                           f"postgresql:///postgres?host={work}&port=5432&user=bb", *limits],
                          stdout=log, stderr=log)
base = f"http://127.0.0.1:{port}"


def call(method, path, body=None, token=None):
    req = urllib.request.Request(base + path, method=method, data=json.dumps(body).encode() if body else None,
                                 headers={"Content-Type": "application/json", **({"X-Installation-Token": token}
                                                                                if token else {})})
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return r.status, json.loads(r.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, None
    except OSError:
        return 0, None


try:
    for _ in range(100):
        if call("GET", "/api/health")[0] == 200:
            break
        time.sleep(0.1)
    token = call("POST", "/api/installations")[1]["installationToken"]
    record = call("POST", "/api/classes/Ranking", {"Name": "Pg(ID:aaaaaa)", "Score": 1}, token)[1]["objectId"]

    def one(i):
        kind = i % 5
        if kind == 0:
            status = call("GET", "/api/classes/Ranking?order=-Score&limit=100")[0]
        elif kind == 1:
            status = call("GET", "/api/classes/Ranking?count=1")[0]
        elif kind == 2:
            status = call("GET", f"/api/classes/Ranking/{record}")[0]
        elif kind == 3:
            status = call("POST", "/api/classes/Ranking2", {"Name": f"Pg{i}(ID:bbbbbb)",
                                                             "Score": random.randint(1, 10**6)}, token)[0]
        else:
            status = call("POST", "/api/installations")[0]
        return status

    def burst(n):
        # Half one after the other, half from 16 threads at once.
        statuses = [one(i) for i in range(n // 2)]
        with concurrent.futures.ThreadPoolExecutor(16) as pool:
            statuses += list(pool.map(one, range(n // 2, n)))
        return statuses

    def failed(statuses):
        return sum(1 for st in statuses if not 200 <= st < 300)

    burst(64)  # the pool now holds a connection for many threads
    print(f"blast-batter-server across PostgreSQL restarts: {REQUESTS} requests per round, {ROUNDS} rounds")
    total_restart = total_back = 0
    for rnd in range(1, ROUNDS + 1):
        pg_ctl("-m", "fast", "restart")
        after = failed(burst(REQUESTS))
        total_restart += after
        pg_ctl("-m", "fast", "stop")
        down = failed([one(i) for i in range(20)])
        pg_ctl("start")
        back = failed(burst(REQUESTS))
        total_back += back
        print(f"round {rnd}: after a restart {after}/{REQUESTS} failed; while down {down}/20 failed; "
              f"once back {back}/{REQUESTS} failed")
    print(f"in all: {total_restart + total_back} of {2 * ROUNDS * REQUESTS} requests failed once the database was back")
finally:
    server.terminate()
    server.wait(timeout=20)
    try:
        pg_ctl("-m", "immediate", "stop")
    except subprocess.CalledProcessError:
        pass
    shutil.rmtree(work, ignore_errors=True)
