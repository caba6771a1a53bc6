#!/usr/bin/env bash
# Loopback benchmark of blast-batter-server against nginx serving a static file of the same size.
#   bench/server/run.sh <path/to/blast-batter-server> [seconds per run (default 5)]
# In one run: nginx (the ceiling), pure top-100 reads and the 90/10 mix (nine top-100 reads to
# one create in the same class, spread over several installations), each at CONNECTIONS (64)
# and HIGH_CONNECTIONS (256); then the top-100 from the database with the read cache off and
# the create path alone. Every figure is printed as a ratio to the pure reads and to nginx at the same number of
# connections, with its p99.
# Environment: THREADS (server threads and nginx workers, default half the cores, at least 2),
# WRK_THREADS (default 4), CONNECTIONS (default 64), HIGH_CONNECTIONS (default 256), BENCH_DB
# (a postgresql:// URL of an empty database to measure PostgreSQL instead of a temp SQLite file).
# Builds nothing. Every run is bounded by its duration; all traffic stays on 127.0.0.1.
set -euo pipefail

server_bin="${1:?usage: bench/server/run.sh <blast-batter-server> [seconds]}"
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
# still runs on every request); its connections all come from 127.0.0.1, so no cap per address ---
port=$(free_port)
db="${BENCH_DB:-$work/bench.sqlite}"
engine=$([[ "$db" == postgres* ]] && echo PostgreSQL || echo SQLite)
"$server_bin" --port "$port" --db "$db" --threads "$threads" \
  --rate-limit 100000000 --read-rate-limit 100000000 --installation-limit 0 --max-connections-per-address 0 2>"$work/server.log" &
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

# A second server on the same database with the read cache off, asked a query that only the
# database answers (the same rows, through a filter that holds for all): what each top-100 costs
# in the database, for reference (the targets are for the server as it runs by default).
uport=$(free_port)
"$server_bin" --port "$uport" --db "$db" --threads "$threads" --cache-ms 0 \
  --rate-limit 100000000 --read-rate-limit 100000000 --installation-limit 0 --max-connections-per-address 0 2>"$work/uncached.log" &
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

# Installations for the mix, so its creates come from many devices as in play.
mix_tokens=$(for _ in $(seq 32); do
  curl -sf -X POST "$base/api/installations" | python3 -c 'import json,sys; print(json.load(sys.stdin)["installationToken"])'
done | sed 's/.*/"&",/' | tr -d '\n')

# The create path: each request a new player's record (a random tag, a random score) in a class
# that keeps them all: its rank index and rank counts change with every one.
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

# The 90/10 mix: of every ten requests, nine read the top 100 of Ranking and one creates a
# record there (a random score, so some enter the best 100 and the rest rank below it), each
# create from the next of the installations. Each wrk thread starts at another installation.
cat >"$work/mix.lua" <<LUA
local tokens = { $mix_tokens }
local alphabet = "0123456789abcdefghijklmnopqrstuvwxyz"
local counter = 0
local next_token = 1
local thread_no = 0
setup = function(thread)
  thread:set("first", thread_no)
  thread_no = thread_no + 1
end
init = function(args)
  next_token = (first * 7) % #tokens + 1
  math.randomseed(1000 + first)
end
request = function()
  counter = counter + 1
  if counter % 10 ~= 0 then
    return wrk.format("GET", "$top_path")
  end
  local tag = ""
  for i = 1, 6 do local k = math.random(1, 36); tag = tag .. alphabet:sub(k, k) end
  local body = '{"Name":"Mixed' .. math.random(100, 999) .. '(ID:' .. tag .. ')","Score":' .. math.random(0, 200000) .. '}'
  local token = tokens[next_token]
  next_token = next_token % #tokens + 1
  return wrk.format("POST", "/api/classes/Ranking",
                    { ["Content-Type"] = "application/json", ["X-Installation-Token"] = token }, body)
end
LUA

# Runs wrk with the given connections and prints "<requests/s> <p99 ms> <non-2xx> <clean|errors>".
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
m = re.search(r"^\s*99%\s+([\d.]+)(us|ms|s)\s*$", out, re.M)
p99 = float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]
bad = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
errs = re.search(r"Socket errors:.*", out)
print(f"{rps:.0f} {p99:.3f} {int(bad.group(1)) if bad else 0} {'errors' if errs else 'clean'}")
PY
}

echo "blast-batter-server benchmark: ${seconds}s per run, $rounds rounds, $connections and $high_connections connections, wrk $wrk_threads threads,"
echo "server $threads threads / nginx $threads workers, $cores cores, $engine; top-100 answer $size bytes ($rows rows)"

results="$work/results.txt"
: >"$results"
# run <name> <connections> <wrk arguments...>: one line of results (with the round).
run() {
  local name="$1" conns="$2"
  shift 2
  echo "$name $conns ${round:-1} $(measure "$conns" "$@")" >>"$results"
}
# The compared runs go in rounds, back to back within each, so that a change in the machine's
# load (other work on a shared machine) hits them alike; each figure is the median of its rounds.
for round in $(seq "$rounds"); do
  for c in "$connections" "$high_connections"; do
    run nginx "$c" "http://127.0.0.1:$nport/top100.json"
    run reads "$c" "$base$top_path"
    run mix "$c" -s "$work/mix.lua" "$base$top_path"
  done
done
run uncached "$connections" "http://127.0.0.1:$uport$top_path&gt.Score=-2147483648"
run create "$connections" -s "$work/create.lua" "$base/api/classes/Ranking2"
count=$(curl -sf "$base/api/classes/Ranking2?count=1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["count"])')
mix_count=$(curl -sf "$base/api/classes/Ranking?count=1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["count"])')
# After the mix, the hot top 100 must still be what the database holds.
curl -sf "$base$top_path" >"$work/after-mix.json"
curl -sf "$base/api/classes/Ranking?order=-Score&limit=100&gt.Score=-2147483648" >"$work/after-mix-db.json"

python3 - "$results" "$engine" "$connections" "$count" "$mix_count" "$work/after-mix.json" "$work/after-mix-db.json" <<'PY'
import json, statistics, sys
path, engine, low, count, mix_count, hot, db = sys.argv[1:8]
low = int(low)
runs = {}  # (name, conns) -> {round: (rps, p99, bad, err)}
for line in open(path):
    name, conns, rnd, rps, p99, bad, err = line.split()
    runs.setdefault((name, int(conns)), {})[int(rnd)] = (float(rps), float(p99), int(bad), err)
def median(values): return statistics.median(values) if values else 0.0
def ratio(name, conns, to):
    # Per round, against the run of the same round; then the median.
    mine, base = runs[(name, conns)], runs.get((to, conns), {})
    return median([mine[r][0] / base[r][0] for r in mine if r in base and base[r][0]])
labels = {"nginx": "nginx static (ceiling)", "reads": "top-100 reads", "uncached": "top-100 from the database",
          "mix": "90/10 reads/creates", "create": f"create ({engine})"}
rounds = max(len(v) for v in runs.values())
print()
print(f"medians of {rounds} round(s); ratios per round against the same round's runs")
print(f"{'run':<26}{'conns':>6}{'req/s':>10}{'p99 ms':>9}{'non-2xx':>9}{'x reads':>9}{'x nginx':>9}")
summary = {}
for (name, conns), by_round in runs.items():
    rps = median([v[0] for v in by_round.values()])
    p99 = median([v[1] for v in by_round.values()])
    bad = sum(v[2] for v in by_round.values())
    xr, xn = ratio(name, conns, "reads"), ratio(name, conns, "nginx")
    summary[(name, conns)] = (rps, p99, xr, xn)
    note = "" if all(v[3] == "clean" for v in by_round.values()) else "  (socket errors)"
    print(f"{labels[name]:<26}{conns:>6}{rps:>10.0f}{p99:>9.3f}{bad:>9}{xr:>9.2f}{xn:>9.2f}{note}")
def verdict(ok): return "met" if ok else "MISSED"
_, reads_p99, _, reads_xn = summary[("reads", low)]
_, mix_p99, mix_xr, _ = summary[("mix", low)]
create = summary[("create", low)][0]
print()
print(f"top-100 / nginx at {low}: {reads_xn:.2f}  (target >= 0.50: {verdict(reads_xn >= 0.5)}); "
      f"p99 {reads_p99:.3f} ms (target < 5 ms: {verdict(reads_p99 < 5)})")
print(f"90/10 mix / pure reads at {low}: {mix_xr:.2f}  (target >= 0.50: {verdict(mix_xr >= 0.5)}); "
      f"p99 {mix_p99:.3f} ms (target < 5 ms: {verdict(mix_p99 < 5)})")
print(f"creates on {engine}: {create:.0f}/s  (target on SQLite >= 5000/s: {verdict(create >= 5000)})")
same = json.load(open(hot))["results"] == json.load(open(db))["results"]
print(f"records kept: Ranking2 {count}, Ranking {mix_count} (the best 100 each); "
      f"top 100 after the mix matches the database's own answer: {'yes' if same else 'NO'}")
PY
