#!/bin/bash
# A throw-away database server for the tests: `start STATE` creates a cluster
# in a new temporary folder, runs it listening only on a Unix socket in that
# folder, and writes its connection text to STATE/conninfo; `stop STATE` stops
# it and removes the folder. Where the server cannot start (no server
# programs, no unprivileged user to run it), start writes the reason to
# STATE/unavailable and succeeds, so that the tests that need the server
# report themselves skipped with that reason. KESTRIN_PG_SERVER_OPTIONS adds
# server settings ("-c shared_buffers=1GB" for the benchmark).
set -u
action=${1:-}
state=${2:-}
[ -n "$action" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }
mkdir -p "$state"

bindir() {
  local d
  if command -v pg_config >/dev/null 2>&1; then
    d=$(pg_config --bindir 2>/dev/null)
    [ -x "$d/initdb" ] && { echo "$d"; return; }
  fi
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [ -x "$d/initdb" ] && { echo "$d"; return; }
  done
  d=$(dirname "$(command -v initdb 2>/dev/null || echo /nonexistent/initdb)")
  [ -x "$d/initdb" ] && echo "$d"
}

stop_server() {
  [ -f "$state/dir" ] || return 0
  local dir
  dir=$(cat "$state/dir")
  if [ -d "$dir/data" ]; then
    as_owner "$(cat "$state/bin")/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
  fi
  case "$dir" in /tmp/kestrin-pg-*) rm -rf "$dir" ;; esac
  rm -f "$state/dir" "$state/bin" "$state/conninfo" "$state/user"
}

# Runs a command as the user that owns the cluster.
as_owner() {
  local user
  user=$(cat "$state/user" 2>/dev/null || true)
  if [ -n "$user" ] && [ "$user" != "$(id -un)" ]; then
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

unavailable() {
  echo "$1" > "$state/unavailable"
  echo "test database server unavailable: $1"
  exit 0
}

case "$action" in
stop)
  stop_server
  exit 0
  ;;
start)
  stop_server
  rm -f "$state/unavailable"
  bin=$(bindir)
  [ -n "$bin" ] || unavailable "initdb and pg_ctl not found (install the postgresql package)"
  user=$(id -un)
  if [ "$(id -u)" = 0 ]; then
    # The server refuses to run as root: run it as an unprivileged user.
    user=nobody
    id "$user" >/dev/null 2>&1 || unavailable "running as root and there is no user 'nobody' to run the server"
    command -v runuser >/dev/null 2>&1 || unavailable "running as root and runuser is missing"
  fi
  dir=$(mktemp -d /tmp/kestrin-pg-XXXXXX) || unavailable "cannot create a temporary folder"
  chmod 755 "$dir"
  [ "$user" = "$(id -un)" ] || chown "$user" "$dir"
  echo "$dir" > "$state/dir"
  echo "$bin" > "$state/bin"
  echo "$user" > "$state/user"
  if ! as_owner "$bin/initdb" -D "$dir/data" -U kestrin_admin -A trust -E UTF8 --locale=C.UTF-8 \
      --no-sync >"$dir/initdb.log" 2>&1; then
    reason=$(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')
    stop_server
    unavailable "initdb failed: $reason"
  fi
  # One role logs in with a password only, so that the password path is tested.
  {
    echo "local all kestrin_pw scram-sha-256"
    echo "local all all trust"
  } > "$dir/data/pg_hba.conf"
  # Only the socket in the temporary folder: no TCP listener at all, so the
  # port is only the socket's name and cannot clash with another server.
  port=5432
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses= -p $port -c fsync=off -c synchronous_commit=off -c full_page_writes=off ${KESTRIN_PG_SERVER_OPTIONS:-}" \
      start >/dev/null 2>&1; then
    reason=$(tail -n 3 "$dir/server.log" 2>/dev/null | tr '\n' ' ')
    stop_server
    unavailable "the server did not start: $reason"
  fi
  echo "host=$dir port=$port user=kestrin_admin dbname=postgres" > "$state/conninfo"
  echo "test database server running in $dir"
  exit 0
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac
