#!/usr/bin/env python3
"""Load test of blast-batter-server against the faults of one hostile client.

    bench/server/flood.py <path/to/blast-batter-server> [seconds per flood (default 10)]

Starts the server with its default options (a temp SQLite file, THREADS worker threads, default
4) and, one after the other, repeats:

  cache keys    reads that each ask something new: TestClass pages of every limit and order,
                Ranking above random scores, and the "count=x1, count=x2, ..." spelling that once
                made a new cache entry per request;
  connections   as many connections as the client can open, from many loopback addresses, half
                of them idle and half trickling a header byte now and then (slowloris);
  tokens        record creates with a new invented installation token each;

each twice over, or ROUNDS times (a later round that took more memory than the first would be a
leak, or a structure without a bound); then the
connection flood again against a server whose descriptor limit is 1024, so that its connection
cap, and with --max-connections past the limit its accept back-off, are what hold (DEFAULT_ONLY=1
skips these, e.g. for a server without those options); then the many-addresses phase:

  cap held      20 addresses open 200 silent connections each and hold them, far more than the
                cap of a 1024-descriptor server; meanwhile a newcomer from a fresh address asks
                GET /api/health every 0.1 s. Prints how many newcomers got in while the cap was
                held (the goal: all of them), with their latency, and what became of the
                holders' connections. Over IPv4 (127.0.10.x, newcomers 127.0.11.x), then, where
                the machine allows a network namespace of its own (root, `ip netns`), over IPv6:
                the holders' connections each from another address of their /64 (fd00:bb:0:N::M),
                newcomers from fresh /64s, and one /64 opening 400 connections from 400
                addresses, which the per-address cap counts as one client (NO_NETNS=1 skips it).

Meanwhile it samples the server's resident memory (VmRSS) and CPU time, and a prober on a
kept-alive connection of its own (another loopback address) asks GET /api/health every 20 ms.
Prints per phase: memory at the start, the peak and at the end, CPU used, health-check latency
(p50, p99, max, failures) and the answers the flood got. Python 3 standard library only; all
traffic stays on 127.0.0.0/8 (and, for the IPv6 phase, inside its own network namespace).
"""
import asyncio
import json
import os
import random
import re
import resource
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

if len(sys.argv) < 2:
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    sys.exit(2)
SERVER = sys.argv[1]
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
THREADS = int(os.environ.get("THREADS", "4"))
ROUNDS = max(2, int(os.environ.get("ROUNDS", "2")))
CLK = os.sysconf("SC_CLK_TCK")

# The client may open many sockets.
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
CLIENT_FDS = hard


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK


class Server:
    def __init__(self, extra=(), nofile=None, host="127.0.0.1"):
        self.dir = tempfile.mkdtemp(prefix="bb-flood-")
        self.port = free_port()
        self.log = open(os.path.join(self.dir, "server.log"), "w+")
        limits = None
        if nofile:
            limits = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (nofile, nofile))
        self.host = host
        self.proc = subprocess.Popen(
            [SERVER, "--port", str(self.port), "--db", os.path.join(self.dir, "db.sqlite"), "--threads", str(THREADS),
             "--bind", host, *extra], stdout=self.log, stderr=self.log, preexec_fn=limits)
        self.base = f"http://[{host}]:{self.port}" if ":" in host else f"http://{host}:{self.port}"
        for _ in range(100):
            try:
                urllib.request.urlopen(self.base + "/api/health", timeout=1).read()
                return
            except OSError:
                time.sleep(0.1)
        raise SystemExit("the server did not start: " + self.logtext())

    def logtext(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)
        subprocess.run(["rm", "-rf", self.dir])


def api(server, method, path, body=None, token=None, source="127.0.0.1"):
    conn_sock = socket.create_connection(("127.0.0.1", server.port), timeout=10, source_address=(source, 0))
    data = json.dumps(body).encode() if body is not None else b""
    head = f"{method} {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: {len(data)}\r\n"
    if token:
        head += f"X-Installation-Token: {token}\r\n"
    conn_sock.sendall(head.encode() + b"\r\n" + data)
    raw = b""
    while True:
        chunk = conn_sock.recv(65536)
        if not chunk:
            break
        raw += chunk
    conn_sock.close()
    status = int(raw[9:12])
    return status, json.loads(raw.split(b"\r\n\r\n", 1)[1] or b"null")


def seed(server):
    # From many addresses, so that the write limit per address (20/s) does not slow the seeding.
    status, inst = api(server, "POST", "/api/installations")
    token = inst["installationToken"]
    # Probe records as long as they may be, in three-byte characters: a page of a thousand of
    # them is most of a megabyte, if the class holds that many.
    for i in range(1000):
        api(server, "POST", "/api/classes/TestClass", {"message": f"{i:04d}" + "\u3042" * 250}, token,
            source=f"127.0.1.{i % 250 + 1}")
    for i in range(100):
        api(server, "POST", "/api/classes/Ranking", {"Name": f"Player{i:03d}(ID:abc{i:03d})", "Score": i * 37},
            token, source=f"127.0.2.{i % 200 + 1}")


class Prober(threading.Thread):
    """GET /api/health every 20 ms on one kept-alive connection; latencies in ms, None for a failure."""

    def __init__(self, port, host="127.0.0.1", source="127.0.9.99"):
        super().__init__(daemon=True)
        self.port = port
        self.host = host
        self.source = source
        self.samples = []  # (time, latency ms or None)
        self.running = True
        self.sock = None

    def connect(self):
        self.sock = socket.create_connection((self.host, self.port), timeout=5, source_address=(self.source, 0))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def once(self):
        if self.sock is None:
            self.connect()
        start = time.perf_counter()
        self.sock.sendall(b"GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n")
        raw = b""
        while b"\r\n\r\n" not in raw:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError("closed")
            raw += chunk
        head, body = raw.split(b"\r\n\r\n", 1)
        length = int(re.search(rb"Content-Length: (\d+)", head, re.I).group(1))
        while len(body) < length:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError("closed")
            body += chunk
        if not head.startswith(b"HTTP/1.1 200"):
            raise OSError(head[:40])
        return (time.perf_counter() - start) * 1000.0

    def run(self):
        while self.running:
            t = time.monotonic()
            try:
                self.samples.append((t, self.once()))
            except OSError:
                self.samples.append((t, None))
                try:
                    self.sock.close()
                except Exception:
                    pass
                self.sock = None
            time.sleep(0.02)

    def between(self, a, b):
        return [s for (t, s) in self.samples if a <= t <= b]


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.samples = []  # (time, rss MB)
        self.running = True

    def run(self):
        while self.running:
            try:
                self.samples.append((time.monotonic(), rss_mb(self.pid)))
            except OSError:
                return
            time.sleep(0.1)

    def between(self, a, b):
        return [m for (t, m) in self.samples if a <= t <= b]


async def exchange(reader, writer, request):
    writer.write(request)
    head = await reader.readuntil(b"\r\n\r\n")
    m = re.search(rb"Content-Length: (\d+)", head, re.I)
    if m:
        await reader.readexactly(int(m.group(1)))
    closing = re.search(rb"Connection: close", head, re.I) is not None
    return int(head[9:12]), closing


async def hammer(port, seconds, sources, per_source, make_request, counts):
    """Connections from each source address sending requests back to back."""
    end = time.monotonic() + seconds

    async def one(source):
        reader = writer = None
        while time.monotonic() < end:
            try:
                if writer is None:
                    reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
                status, closing = await asyncio.wait_for(exchange(reader, writer, make_request()), 10)
                counts[status] = counts.get(status, 0) + 1
                if closing:
                    writer.close()
                    writer = None
            except (OSError, asyncio.IncompleteReadError, asyncio.TimeoutError, asyncio.LimitOverrunError):
                counts["error"] = counts.get("error", 0) + 1
                if writer is not None:
                    writer.close()
                writer = None
                await asyncio.sleep(0.01)
        if writer is not None:
            writer.close()

    await asyncio.gather(*(one(s) for s in sources for _ in range(per_source)))


def cache_key_request():
    r = random.random()
    if r < 0.45:
        order = random.choice(["message", "-message"])
        path = f"/api/classes/TestClass?limit={random.randint(1, 1000)}&order={order}"
    elif r < 0.9:
        path = f"/api/classes/Ranking?gt.Score={random.randint(-2**31, 2**31 - 1)}&limit={random.randint(1, 1000)}"
    else:
        path = f"/api/classes/TestClass?count=x{random.randint(0, 10**9)}"
    return f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode()


def invented_token_request():
    token = "%064x" % random.getrandbits(256)
    body = b'{"Name":"flood(ID:aaaaaa)","Score":1}'
    return (f"POST /api/classes/Ranking HTTP/1.1\r\nHost: x\r\nX-Installation-Token: {token}\r\n"
            f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n").encode() + body


async def connection_flood(port, seconds, sources, per_source, counts, host="127.0.0.1"):
    """Opens and holds connections; half stay silent, half trickle a header byte every few seconds."""
    end = time.monotonic() + seconds
    held = []

    async def open_one(source, slow):
        try:
            reader, writer = await asyncio.wait_for(
                asyncio.open_connection(host, port, local_addr=(source, 0)), 5)
        except (OSError, asyncio.TimeoutError):
            counts["connect failed"] = counts.get("connect failed", 0) + 1
            return
        held.append((reader, writer, slow))
        counts["opened"] = counts.get("opened", 0) + 1

    sem = asyncio.Semaphore(200)

    async def guarded(source, slow):
        async with sem:
            await open_one(source, slow)

    await asyncio.gather(*(guarded(s, i % 2 == 1) for s in sources for i in range(per_source)))

    async def hold(reader, writer, slow):
        if slow:
            writer.write(b"GET /api/health HTTP/1.1\r\nHost: x\r\n")
        while time.monotonic() < end:
            try:
                if slow:
                    writer.write(b"X")
                data = await asyncio.wait_for(reader.read(4096), 2)
                if data.startswith(b"HTTP/1.1 4") or data.startswith(b"HTTP/1.1 5"):
                    counts["refused " + data[9:12].decode()] = counts.get("refused " + data[9:12].decode(), 0) + 1
                    break
                if not data:
                    counts["closed by server"] = counts.get("closed by server", 0) + 1
                    break
            except asyncio.TimeoutError:
                continue
            except OSError:
                counts["closed by server"] = counts.get("closed by server", 0) + 1
                break
        writer.close()

    await asyncio.gather(*(hold(*h) for h in held))


async def cap_held(host, port, seconds, holders, per_holder, newcomer, counts, waits):
    """Each of `holders` (a function of the connection's number giving its source address) opens
    `per_holder` silent connections and holds them; once they are open, a connection from a fresh
    address (`newcomer(n)`) asks GET /api/health every 0.1 s and keeps its connection. Counts what
    each got; `waits` gets each newcomer's time to its answer in ms (None when it got none)."""
    end = time.monotonic() + seconds
    held = []
    sem = asyncio.Semaphore(200)

    async def open_one(source):
        async with sem:
            try:
                reader, writer = await asyncio.wait_for(
                    asyncio.open_connection(host, port, local_addr=(source, 0)), 5)
            except (OSError, asyncio.TimeoutError):
                counts["holder connect failed"] = counts.get("holder connect failed", 0) + 1
                return
            held.append((reader, writer))

    await asyncio.gather(*(open_one(h(i)) for h in holders for i in range(per_holder)))
    counts["holder connections opened"] = len(held)

    async def hold(reader, writer):
        # Silent: whatever comes back is a refusal at the door or the close of a displaced one.
        try:
            data = await asyncio.wait_for(reader.read(4096), max(0.1, end - time.monotonic()))
            key = "holder refused " + data[9:12].decode() if data.startswith(b"HTTP/1.1 ") else "holder closed by server"
            counts[key] = counts.get(key, 0) + 1
        except asyncio.TimeoutError:
            counts["holder still open at the end"] = counts.get("holder still open at the end", 0) + 1
        except OSError:
            counts["holder closed by server"] = counts.get("holder closed by server", 0) + 1
        writer.close()

    kept = []

    async def newcomers():
        n = 0
        while time.monotonic() < end - 0.5:
            n += 1
            start = time.perf_counter()
            try:
                reader, writer = await asyncio.wait_for(
                    asyncio.open_connection(host, port, local_addr=(newcomer(n), 0)), 5)
                status, _ = await asyncio.wait_for(
                    exchange(reader, writer, b"GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n"), 5)
                key = "newcomer " + str(status)
                waits.append((time.perf_counter() - start) * 1000.0 if status == 200 else None)
                kept.append(writer)
            except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError):
                key = "newcomer failed"
                waits.append(None)
            counts[key] = counts.get(key, 0) + 1
            await asyncio.sleep(0.1)

    await asyncio.gather(newcomers(), *(hold(r, w) for r, w in held))
    for w in kept:
        w.close()


def cap_held_phase(label, server, prober, sampler, holders, per_holder, newcomer):
    waits = []
    counts = phase(label, server, prober, sampler,
                   lambda c: cap_held(server.host, server.port, SECONDS, holders, per_holder, newcomer, c, waits))
    got = [w for w in waits if w is not None]
    print(" " * 34 + f" newcomers who got in while the cap was held: {len(got)}/{len(waits)}"
          f"  (time to their answer p50 {percentile(got, 50):.2f} ms, p99 {percentile(got, 99):.2f}, "
          f"max {max(got) if got else float('nan'):.2f})")
    sys.stdout.flush()
    return counts


def percentile(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def report(name, prober, sampler, pid, start, end, cpu_before, cpu_after, counts):
    lat = prober.between(start, end)
    ok = [x for x in lat if x is not None]
    mem = sampler.between(start, end) or [0.0]
    line = (f"{name:<34} rss start {mem[0]:7.1f} MB  peak {max(mem):7.1f}  end {mem[-1]:7.1f}  "
            f"cpu {100.0 * (cpu_after - cpu_before) / max(end - start, 1e-6):5.0f}%  "
            f"health p50 {percentile(ok, 50):6.2f} ms  p99 {percentile(ok, 99):7.2f}  max {max(ok) if ok else float('nan'):7.2f}"
            f"  failed {len(lat) - len(ok)}/{len(lat)}")
    print(line)
    if counts:
        print(" " * 34 + " answers: " + ", ".join(f"{k}: {v}" for k, v in sorted(counts.items(), key=str)))
    sys.stdout.flush()


def phase(name, server, prober, sampler, action):
    counts = {}
    cpu0 = cpu_seconds(server.proc.pid)
    start = time.monotonic()
    asyncio.run(action(counts))
    end = time.monotonic()
    cpu1 = cpu_seconds(server.proc.pid)
    report(name, prober, sampler, server.proc.pid, start, end, cpu0, cpu1, counts)
    return counts


def idle(seconds):
    async def action(counts):
        await asyncio.sleep(seconds)
    return action


def run_default():
    server = Server()
    seed(server)
    sampler = Sampler(server.proc.pid)
    sampler.start()
    prober = Prober(server.port)
    prober.start()
    time.sleep(0.5)
    phase("idle", server, prober, sampler, idle(min(SECONDS, 3)))
    first = rss_mb(server.proc.pid)
    per_source = min(300, max(10, (CLIENT_FDS - 200) // 40))
    after = []
    # Twice over: what the first round takes is what the caps allow; a second round that takes
    # more would be a leak or an unbounded structure.
    for rnd in range(1, ROUNDS + 1):
        print(f"round {rnd}")
        phase("cache keys (32 addresses x 4)", server, prober, sampler,
              lambda c: hammer(server.port, SECONDS, [f"127.0.3.{i}" for i in range(1, 33)], 4, cache_key_request, c))
        # Up to the cap per address from each, and past it: the cap refuses the rest.
        phase(f"connections (40 addresses x {per_source})", server, prober, sampler,
              lambda c: connection_flood(server.port, SECONDS, [f"127.0.4.{i}" for i in range(1, 41)], per_source, c))
        phase("invented tokens (1 address x 64)", server, prober, sampler,
              lambda c: hammer(server.port, SECONDS, ["127.0.5.1"], 64, invented_token_request, c))
        phase("invented tokens (32 addresses x 4)", server, prober, sampler,
              lambda c: hammer(server.port, SECONDS, [f"127.0.6.{i}" for i in range(1, 33)], 4, invented_token_request,
                               c))
        phase("quiet", server, prober, sampler, idle(min(SECONDS, 3)))
        after.append(rss_mb(server.proc.pid))
    steps = ", ".join(f"{m:.1f} MB after round {i + 2} ({m - after[i]:+.1f})" for i, m in enumerate(after[1:]))
    print(f"memory, default server: {first:.1f} MB idle, {after[0]:.1f} MB after round 1 ({after[0] - first:+.1f}), "
          + steps)
    prober.running = sampler.running = False
    log = server.logtext()
    server.stop()
    return log


def run_low_descriptors(extra, label):
    server = Server(extra=extra, nofile=1024)
    sampler = Sampler(server.proc.pid)
    sampler.start()
    prober = Prober(server.port)
    prober.start()
    time.sleep(0.5)
    per_source = min(100, max(10, (CLIENT_FDS - 200) // 40))
    phase(label, server, prober, sampler,
          lambda c: connection_flood(server.port, SECONDS, [f"127.0.7.{i}" for i in range(1, 41)], per_source, c))
    prober.running = sampler.running = False
    log = server.logtext()
    server.stop()
    return log


def run_many_addresses_v4():
    server = Server(nofile=1024)
    sampler = Sampler(server.proc.pid)
    sampler.start()
    prober = Prober(server.port)
    prober.start()
    time.sleep(0.5)
    cap_held_phase("cap held (20 addresses x 200)", server, prober, sampler,
                   [lambda i, a=a: f"127.0.10.{a}" for a in range(1, 21)], 200,
                   lambda n: f"127.0.{11 + n // 250}.{n % 250 + 1}")
    prober.running = sampler.running = False
    log = server.logtext()
    server.stop()
    return log


def run_many_addresses_v6():
    """In a network namespace of its own: fd00:bb::/32 is local there, so any of its addresses can
    be a client's."""
    server = Server(nofile=1024, host="::1")
    sampler = Sampler(server.proc.pid)
    sampler.start()
    prober = Prober(server.port, host="::1", source="fd00:bb:ff:ff::1")
    prober.start()
    time.sleep(0.5)
    # Each holder's connections come from as many addresses of its /64.
    cap_held_phase("cap held (20 /64s x 200, IPv6)", server, prober, sampler,
                   [lambda i, a=a: f"fd00:bb:0:{a:x}::{i + 1:x}" for a in range(1, 21)], 200,
                   lambda n: f"fd00:bb:1:{n:x}::1")
    # One /64, 400 addresses, one connection each: counted as one client by the per-address cap.
    phase("one /64 x 400 addresses (IPv6)", server, prober, sampler,
          lambda c: connection_flood(server.port, min(SECONDS, 5), [f"fd00:bb:2:1::{i:x}" for i in range(1, 401)], 1, c,
                                     host="::1"))
    prober.running = sampler.running = False
    log = server.logtext()
    server.stop()
    return log


def in_own_namespace():
    """Runs the IPv6 phase again inside a new network namespace; False when it cannot be made."""
    name = f"bb-flood-{os.getpid()}"
    try:
        if subprocess.run(["ip", "netns", "add", name], capture_output=True).returncode != 0:
            return False
    except FileNotFoundError:  # no iproute2
        return False
    try:
        setup = ("ip link set lo up && ip -6 route add local fd00:bb::/32 dev lo && "
                 "sysctl -qw net.ipv6.ip_nonlocal_bind=1")
        if subprocess.run(["ip", "netns", "exec", name, "sh", "-c", setup]).returncode != 0:
            return False
        env = dict(os.environ, FLOOD_PHASE="v6")
        subprocess.run(["ip", "netns", "exec", name, sys.executable, os.path.abspath(__file__), SERVER, str(SECONDS)],
                       env=env)
        return True
    finally:
        subprocess.run(["ip", "netns", "delete", name])


def print_log_lines(logs):
    print()
    print("server log lines about the floods:")
    for text in logs:
        for line in text.splitlines():
            if "descriptor" in line or "refusing" in line or "cannot accept" in line:
                print("  " + line)


if os.environ.get("FLOOD_PHASE") == "v6":
    print("a server limited to 1024 descriptors, over IPv6, in a network namespace of its own")
    print_log_lines([run_many_addresses_v6()])
    sys.exit(0)

print(f"blast-batter-server flood test: {SECONDS:.0f} s per flood, {THREADS} server threads, "
      f"client descriptor limit {CLIENT_FDS}")
logs = []
if not os.environ.get("MANY_ADDRESSES_ONLY"):
    logs.append(run_default())
if not os.environ.get("DEFAULT_ONLY"):
    print("a server limited to 1024 descriptors")
    if not os.environ.get("MANY_ADDRESSES_ONLY"):
        logs.append(run_low_descriptors([], "connections (cap from the limit)"))
        logs.append(run_low_descriptors(["--max-connections", "100000"], "connections (cap past the limit)"))
    logs.append(run_many_addresses_v4())
print_log_lines(logs)
if not os.environ.get("DEFAULT_ONLY") and not os.environ.get("NO_NETNS"):
    print()
    if not in_own_namespace():
        print("IPv6 phase skipped: no network namespace of its own could be made here (it needs root and `ip netns`)")
