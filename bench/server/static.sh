#!/usr/bin/env bash
# Loopback benchmark of the browser game's files at /play/ against nginx serving the same bytes.
#   bench/server/static.sh <path/to/blast-batter-server> [seconds per run (default 5)]
# A web root like the web build's: the page (index.html, 2 KB), and a hashed wasm of 3 MB with its
# brotli copy (1 MB, incompressible bytes so the sizes hold). Each is fetched at CONNECTIONS (64)
# and HIGH_CONNECTIONS (256): the page as it is, the wasm with "Accept-Encoding: br" from us and
# its .br by name from nginx (sendfile on), and the page revalidated (If-None-Match: 304). Prints
# requests/s, MB/s and p99 of each, as a ratio to nginx in the same round (median of ROUNDS,
# default 3), and the server's peak resident memory.
# Environment: THREADS (server threads and nginx workers, default half the cores, at least 2),
# WRK_THREADS (default 4), CONNECTIONS, HIGH_CONNECTIONS, ROUNDS. Builds nothing; loopback only.
set -euo pipefail

server_bin="${1:?usage: bench/server/static.sh <blast-batter-server> [seconds]}"
seconds="${2:-5}"
rounds="${ROUNDS:-3}"
[ -x "$server_bin" ] || { echo "not an executable: $server_bin" >&2; exit 2; }
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done
cores=$(nproc)
threads="${THREADS:-$(( cores / 2 > 2 ? cores / 2 : 2 ))}"
wrk_threads="${WRK_THREADS:-4}"
connections="${CONNECTIONS:-64}"
high_connections="${HIGH_CONNECTIONS:-256}"

work=$(mktemp -d /tmp/bb-static-bench-XXXXXX)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null || true
  sleep 0.3
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

web="$work/www/play"
mkdir -p "$web" "$work/nginx"
python3 - "$web" <<'PY'
import os, sys
web = sys.argv[1]
page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Blast Batter</title></head><body>" + \
       "<canvas id=\"canvas\"></canvas>" + "<!-- padding -->" * 120 + "</body></html>\n"
open(os.path.join(web, "index.html"), "w").write(page)
open(os.path.join(web, "blast-batter.3f9a1c2e.wasm"), "wb").write(os.urandom(3 * 1024 * 1024))
open(os.path.join(web, "blast-batter.3f9a1c2e.wasm.br"), "wb").write(os.urandom(1024 * 1024))
PY
chmod -R a+rX "$work"

port=$(free_port)
"$server_bin" --port "$port" --db "$work/bench.sqlite" --threads "$threads" --web-root "$web" \
  --max-connections-per-address 0 2>"$work/server.log" &
server_pid=$!
nport=$(free_port)
cat >"$work/nginx/nginx.conf" <<NGINX
worker_processes $threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nport reuseport;
    root $work/www;
  }
}
NGINX
nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
for _ in $(seq 100); do
  curl -sf "http://127.0.0.1:$port/play/" >/dev/null 2>&1 && curl -sf "http://127.0.0.1:$nport/play/" >/dev/null 2>&1 && break
  sleep 0.1
done
ours="http://127.0.0.1:$port/play"
theirs="http://127.0.0.1:$nport/play"
# Both must send the same bytes, or the comparison means nothing.
for pair in "index.html|index.html" "blast-batter.3f9a1c2e.wasm|blast-batter.3f9a1c2e.wasm.br"; do
  a=$(curl -sf -H 'Accept-Encoding: br' "$ours/${pair%%|*}" | md5sum)
  b=$(curl -sf "$theirs/${pair##*|}" | md5sum)
  [ "$a" = "$b" ] || { echo "the two servers do not send the same bytes for $pair" >&2; exit 1; }
done
etag=$(curl -sfI "$ours/index.html" | tr -d '\r' | sed -n 's/^ETag: //Ip')
netag=$(curl -sfI "$theirs/index.html" | tr -d '\r' | sed -n 's/^ETag: //Ip')

measure() {
  local conns="$1"
  shift
  local out
  out=$(wrk -t "$wrk_threads" -c "$conns" -d "${seconds}s" --latency "$@")
  echo "$out" >>"$work/wrk.log"
  python3 - "$out" <<'PY'
import re, sys
out = sys.argv[1]
rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
tr = re.search(r"Transfer/sec:\s+([\d.]+)(B|KB|MB|GB)", out)
mbs = float(tr.group(1)) * {"B": 1 / 2**20, "KB": 1 / 1024, "MB": 1.0, "GB": 1024.0}[tr.group(2)]
m = re.search(r"^\s*99%\s+([\d.]+)(us|ms|s)\s*$", out, re.M)
p99 = float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]
bad = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
print(f"{rps:.0f} {mbs:.1f} {p99:.3f} {int(bad.group(1)) if bad else 0}")
PY
}
results="$work/results.txt"
: >"$results"
for round in $(seq "$rounds"); do
  for c in "$connections" "$high_connections"; do
    echo "page ours $c $round $(measure "$c" "$ours/")" >>"$results"
    echo "page nginx $c $round $(measure "$c" "$theirs/index.html")" >>"$results"
    echo "wasm ours $c $round $(measure "$c" -H 'Accept-Encoding: br' "$ours/blast-batter.3f9a1c2e.wasm")" >>"$results"
    echo "wasm nginx $c $round $(measure "$c" "$theirs/blast-batter.3f9a1c2e.wasm.br")" >>"$results"
    echo "304 ours $c $round $(measure "$c" -H "If-None-Match: $etag" "$ours/index.html")" >>"$results"
    echo "304 nginx $c $round $(measure "$c" -H "If-None-Match: $netag" "$theirs/index.html")" >>"$results"
  done
done
peak=$(sed -n 's/^VmHWM:\s*//p' "/proc/$server_pid/status")

echo "blast-batter-server /play/ against nginx: ${seconds}s per run, $rounds rounds, wrk $wrk_threads threads,"
echo "server $threads threads / nginx $threads workers, $cores cores; page $(stat -c %s "$web/index.html") B, wasm.br $(stat -c %s "$web/blast-batter.3f9a1c2e.wasm.br") B"
python3 - "$results" "$peak" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    what, who, conns, rnd, rps, mbs, p99, bad = line.split()
    runs.setdefault((what, int(conns)), {}).setdefault(who, {})[int(rnd)] = (float(rps), float(mbs), float(p99), int(bad))
labels = {"page": "index.html", "wasm": "3 MB wasm as br", "304": "index.html, 304"}
print(f"{'run':<18}{'conns':>6}{'req/s':>10}{'MB/s':>9}{'p99 ms':>9}{'nginx req/s':>13}{'nginx p99':>10}{'x nginx':>9}{'non-2xx':>9}")
for (what, conns), by in runs.items():
    ours, theirs = by["ours"], by["nginx"]
    med = lambda d, i: statistics.median(v[i] for v in d.values())
    ratio = statistics.median(ours[r][0] / theirs[r][0] for r in ours if r in theirs and theirs[r][0])
    # A 304 is what the 304 runs want; wrk counts it among the "non-2xx or 3xx" only when it is not one.
    bad = sum(v[3] for v in ours.values())
    print(f"{labels[what]:<18}{conns:>6}{med(ours, 0):>10.0f}{med(ours, 1):>9.1f}{med(ours, 2):>9.3f}"
          f"{med(theirs, 0):>13.0f}{med(theirs, 2):>10.3f}{ratio:>9.2f}{bad:>9}")
print(f"server's peak resident memory: {sys.argv[2]}")
PY
