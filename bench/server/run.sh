#!/usr/bin/env bash
# Loopback benchmark of blast-batter-server against nginx serving a static file of the same size.
#   bench/server/run.sh <path/to/blast-batter-server> [seconds per run (default 8)]
# Environment: THREADS (server threads and nginx workers, default half the cores, at least 2),
# WRK_THREADS (default 4), CONNECTIONS (default 64), BENCH_DB (a postgresql:// URL of an empty
# database to measure PostgreSQL instead of a temp SQLite file).
# Builds nothing. Every run is bounded by its duration; all traffic stays on 127.0.0.1.
set -euo pipefail

server_bin="${1:?usage: bench/server/run.sh <blast-batter-server> [seconds]}"
seconds="${2:-8}"
[ -x "$server_bin" ] || { echo "not an executable: $server_bin" >&2; exit 2; }
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done
cores=$(nproc)
threads="${THREADS:-$(( cores / 2 > 2 ? cores / 2 : 2 ))}"
wrk_threads="${WRK_THREADS:-4}"
connections="${CONNECTIONS:-64}"

work=$(mktemp -d /tmp/bb-bench-XXXXXX)
server_pid=""
uncached_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$uncached_pid" ] && kill -TERM "$uncached_pid" 2>/dev/null && wait "$uncached_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null || true
  sleep 0.3
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

# --- the server, limits raised so that one benchmark client is not throttled (the limiter
# still runs on every request) ---
port=$(free_port)
db="${BENCH_DB:-$work/bench.sqlite}"
engine=$([[ "$db" == postgres* ]] && echo PostgreSQL || echo SQLite)
"$server_bin" --port "$port" --db "$db" --threads "$threads" \
  --rate-limit 100000000 --read-rate-limit 100000000 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  curl -sf "http://127.0.0.1:$port/api/health" >/dev/null 2>&1 && break
  sleep 0.1
done
base="http://127.0.0.1:$port"
token=$(curl -sf -X POST "$base/api/installations" | python3 -c 'import json,sys; print(json.load(sys.stdin)["installationToken"])')

# A full class: 100 records with names like the game's.
python3 - "$base" "$token" <<'PY'
import json, random, sys, urllib.request
base, token = sys.argv[1], sys.argv[2]
random.seed(1)
alphabet = "0123456789abcdefghijklmnopqrstuvwxyz"
for i in range(100):
    tag = "(ID:" + "".join(random.choice(alphabet) for _ in range(6)) + ")"
    body = json.dumps({"Name": f"Player{i:03d}{tag}", "Score": random.randint(1000, 99999)}).encode()
    req = urllib.request.Request(base + "/api/classes/Ranking", data=body, method="POST",
                                 headers={"Content-Type": "application/json", "X-Installation-Token": token})
    urllib.request.urlopen(req).read()
PY
top_path="/api/classes/Ranking?order=-Score&limit=100"
curl -sf "$base$top_path" >"$work/top100.json"
size=$(stat -c %s "$work/top100.json")
rows=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["results"]))' "$work/top100.json")

# A second server on the same database with the read cache off: what each query costs in the
# database, for reference (the targets are for the server as it runs by default).
uport=$(free_port)
"$server_bin" --port "$uport" --db "$db" --threads "$threads" --cache-ms 0 \
  --rate-limit 100000000 --read-rate-limit 100000000 2>"$work/uncached.log" &
uncached_pid=$!
for _ in $(seq 100); do
  curl -sf "http://127.0.0.1:$uport/api/health" >/dev/null 2>&1 && break
  sleep 0.1
done

# --- nginx: the ceiling, a static file of the same size ---
mkdir -p "$work/www" "$work/nginx"
cp "$work/top100.json" "$work/www/top100.json"
# nginx workers drop to an unprivileged user: let them read the file.
chmod 755 "$work" "$work/www"
chmod 644 "$work/www/top100.json"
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
  default_type application/json;
  server {
    listen 127.0.0.1:$nport reuseport;
    root $work/www;
  }
}
NGINX
nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$nport/top100.json" >/dev/null 2>&1 && break
  sleep 0.1
done
nginx_size=$(curl -sf "http://127.0.0.1:$nport/top100.json" | wc -c || true)
if [ "$nginx_size" != "$size" ]; then
  echo "nginx does not serve the static file ($nginx_size bytes, expected $size); see $work/nginx/error.log" >&2
  cat "$work/nginx/error.log" >&2 || true
  exit 1
fi

# The create path: each request a new record with a random score in a class that is full
# after the first hundred, so every create also trims.
cat >"$work/create.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Installation-Token"] = "$token"
local alphabet = "0123456789abcdefghijklmnopqrstuvwxyz"
request = function()
  local tag = ""
  for i = 1, 6 do local k = math.random(1, 36); tag = tag .. alphabet:sub(k, k) end
  local body = '{"Name":"bench(ID:' .. tag .. ')","Score":' .. math.random(0, 1000000) .. '}'
  return wrk.format(nil, nil, nil, body)
end
LUA

# Runs wrk and prints "<requests per second> <p99 in ms> <non-2xx count>".
measure() {
  local out
  out=$(wrk -t "$wrk_threads" -c "$connections" -d "${seconds}s" --latency "$@")
  echo "$out" >>"$work/wrk.log"
  python3 - "$out" <<'PY'
import re, sys
out = sys.argv[1]
rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
m = re.search(r"^\s*99%\s+([\d.]+)(us|ms|s)\s*$", out, re.M)
p99 = float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]
bad = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
errs = re.search(r"Socket errors:.*", out)
print(f"{rps:.0f} {p99:.3f} {int(bad.group(1)) if bad else 0} {'errors' if errs else 'clean'}")
PY
}

echo "blast-batter-server benchmark: ${seconds}s per run, $connections connections, wrk $wrk_threads threads,"
echo "server $threads threads / nginx $threads workers, $cores cores; top-100 answer $size bytes ($rows rows)"

read -r nginx_rps nginx_p99 nginx_bad nginx_err < <(measure "http://127.0.0.1:$nport/top100.json")
read -r top_rps top_p99 top_bad top_err < <(measure "$base$top_path")
read -r raw_rps raw_p99 raw_bad raw_err < <(measure "http://127.0.0.1:$uport$top_path")
read -r create_rps create_p99 create_bad create_err < <(measure -s "$work/create.lua" "$base/api/classes/Ranking2")
count=$(curl -sf "$base/api/classes/Ranking2?count=1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["count"])')

python3 - <<PY
nginx, top, create = $nginx_rps, $top_rps, $create_rps
top_p99, create_p99, nginx_p99 = $top_p99, $create_p99, $nginx_p99
ratio = top / nginx if nginx else 0.0
def verdict(ok): return "met" if ok else "MISSED"
print()
print(f"{'run':<28}{'req/s':>12}{'p99 ms':>10}{'non-2xx':>9}")
print(f"{'nginx static (ceiling)':<28}{nginx:>12.0f}{nginx_p99:>10.3f}{$nginx_bad:>9}")
print(f"{'top-100 query':<28}{top:>12.0f}{top_p99:>10.3f}{$top_bad:>9}")
print(f"{'top-100, read cache off':<28}{$raw_rps:>12.0f}{$raw_p99:>10.3f}{$raw_bad:>9}")
print(f"{'create ($engine)':<28}{create:>12.0f}{create_p99:>10.3f}{$create_bad:>9}")
print()
print(f"top-100 / nginx ratio: {ratio:.2f}  (target >= 0.50: {verdict(ratio >= 0.5)})")
print(f"top-100 p99: {top_p99:.3f} ms  (target < 5 ms: {verdict(top_p99 < 5)})")
print(f"creates on $engine: {create:.0f}/s  (target on SQLite >= 5000/s: {verdict(create >= 5000)})")
print(f"records in Ranking2 after the create run: $count (kept to the best 100)")
PY
