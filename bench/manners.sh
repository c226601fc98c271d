#!/usr/bin/env bash
# What a browser's manners toward a site cost the windows: the look-up of every row's coupon
# (menu 查询全部商品优惠券, the sample site adding 50 ms to every request) and the five clicks (five
# look-ups of every row, then 下一页, the site answering after 1 500 ms), over HTTP/1.1 (the sample
# site itself) and over HTTP/2 (Debian's nginx in front of it, over https, keeping its connections
# to the site). Each figure is the median of RUNS programs (default 5), in milliseconds.
#   bash bench/manners.sh BUILD [RUNS]     BUILD: a Release build with the bench programs
# bench/run.sh runs it as the section measure_manners.
set -euo pipefail
BUILD=$1
RUNS=${2:-5}
SITE=$BUILD/src/corvane-samplesite
FLOW=$BUILD/bench/corvane_bench_gui_measures
SECURE=$BUILD/bench/corvane_bench_gui_secure_flow
CLICKS=$BUILD/bench/corvane_bench_gui_five_clicks
NGINX=/usr/sbin/nginx
export QT_QPA_PLATFORM=offscreen
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

quiet_qt() { "$@" 2> >(grep -v -e "does not support raise" -e "XDG_RUNTIME_DIR" >&2); }
figure() { awk -v k="$1" '$1 == k { print $2 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Starts the sample site adding `latency` ms to every request; sets BASE to its address. (Not in
# a command substitution, which would wait for the server's end.)
start_site() {
  local out=$WORK/site-$1.out
  "$SITE" --port 0 --latency-ms "$1" --no-drift > "$out" < /dev/null &
  PIDS+=("$!")
  for _ in $(seq 300); do
    [ -s "$out" ] && break
    sleep 0.05
  done
  BASE=$(head -1 "$out")
}

# Starts nginx over https with HTTP/2 in front of `upstream`, keeping its connections to it (the
# sample site charges a round trip for each new one); sets BASE to its address.
start_nginx() {
  local upstream=$1 port dir=$WORK/nginx-$2
  mkdir -p "$dir"
  [ -f "$WORK/cert.pem" ] || openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
    -keyout "$WORK/key.pem" -out "$WORK/cert.pem" -days 1 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 2> /dev/null
  port=$(free_port)
  local user=""
  [ "$(id -u)" -eq 0 ] && user="user root root;"
  cat > "$dir/nginx.conf" <<CONF
$user
worker_processes 1;
daemon off;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $dir/body; proxy_temp_path $dir/proxy; fastcgi_temp_path $dir/fastcgi;
  uwsgi_temp_path $dir/uwsgi; scgi_temp_path $dir/scgi;
  upstream site { server ${upstream#http://}; keepalive 64; }
  server {
    listen 127.0.0.1:$port ssl http2;
    ssl_certificate $WORK/cert.pem;
    ssl_certificate_key $WORK/key.pem;
    location / {
      proxy_pass http://site;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_buffering off;
    }
  }
}
CONF
  "$NGINX" -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" < /dev/null > /dev/null 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 200); do
    (echo > "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
    sleep 0.05
  done
  BASE="https://127.0.0.1:$port"
}

# The median of `key` over RUNS runs of a command.
median_of() {
  local key=$1 run
  shift
  for run in $(seq "$RUNS"); do quiet_qt "$@" | figure "$key"; done | median
}

start_site 50
plain=$BASE
start_site 1500
slow=$BASE
start_nginx "$plain" fast
secure=$BASE
start_nginx "$slow" slow
secure_slow=$BASE

printf "%-44s %10s\n" "" "ms"
printf "%-44s %10s\n" "all coupons of a page, HTTP/1.1" "$(median_of lookup_ms "$FLOW" flow "$plain")"
printf "%-44s %10s\n" "all coupons of a page, HTTP/2 (nginx)" \
  "$(median_of warm_lookup_ms "$SECURE" "$secure" "$WORK/cert.pem")"
printf "%-44s %10s\n" "five clicks: 下一页 to the page, HTTP/1.1" \
  "$(median_of next_page_ms "$CLICKS" "$slow")"
printf "%-44s %10s\n" "five clicks: 下一页 to the page, HTTP/2" \
  "$(median_of next_page_ms "$CLICKS" "$secure_slow" "$WORK/cert.pem")"
