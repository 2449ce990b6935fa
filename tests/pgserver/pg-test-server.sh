#!/bin/bash
# A throw-away database server for the tests: `start STATE` creates a cluster
# in a new temporary folder, runs it listening only on a Unix socket in that
# folder, and writes its connection text to STATE/conninfo; `stop STATE` stops
# it and removes the folder. `replica PRIMARY_STATE STATE` makes a streaming
# replica of a running server (pg_basebackup -R) in a folder of its own,
# listening on its own socket; `halt STATE` stops a server and keeps its
# folder, `resume STATE` starts it again. Where the server cannot start (no
# server programs, no unprivileged user to run it), start and replica write
# the reason to STATE/unavailable and succeed, so that the tests that need
# the server report themselves skipped with that reason.
# KESTRIN_PG_SERVER_OPTIONS adds server settings ("-c shared_buffers=1GB" for
# the benchmark), KESTRIN_PG_HBA adds lines to a new cluster's pg_hba.conf
# (a TLS listener's), KESTRIN_PG_PORT sets the port (5432).
set -u
action=${1:-}
state=${2:-}
usage() {
  echo "usage: $0 start|stop|halt|resume STATE_DIR | replica PRIMARY_STATE_DIR STATE_DIR" >&2
  exit 2
}
[ -n "$action" ] && [ -n "$state" ] || usage
if [ "$action" = replica ]; then
  primary=$state
  state=${3:-}
  [ -n "$state" ] || usage
fi
mkdir -p "$state"
port=${KESTRIN_PG_PORT:-5432}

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
  rm -f "$state/dir" "$state/bin" "$state/conninfo" "$state/user" "$state/port" "$state/options"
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

# Starts the cluster of the state's folder on its socket; false when it fails.
# The port and the added settings are kept in the state, so that `resume`
# starts it as it was.
start_cluster() {
  local dir
  dir=$(cat "$state/dir")
  as_owner "$(cat "$state/bin")/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses= -p $(cat "$state/port") -c fsync=off -c synchronous_commit=off -c full_page_writes=off $(cat "$state/options")" \
    start >/dev/null 2>&1
}

# A new temporary folder for a cluster, owned by the user that runs it, and
# the state that names it.
new_folder() {
  local bin=$1 user=$2 dir
  dir=$(mktemp -d /tmp/kestrin-pg-XXXXXX) || unavailable "cannot create a temporary folder"
  chmod 755 "$dir"
  [ "$user" = "$(id -un)" ] || chown "$user" "$dir"
  echo "$dir" > "$state/dir"
  echo "$bin" > "$state/bin"
  echo "$user" > "$state/user"
  echo "$port" > "$state/port"
  echo "${KESTRIN_PG_SERVER_OPTIONS:-}" > "$state/options"
}

# Sets `user` to the user the server runs as: this one, or an unprivileged
# one for root.
choose_user() {
  user=$(id -un)
  if [ "$(id -u)" = 0 ]; then
    # The server refuses to run as root: run it as an unprivileged user.
    user=nobody
    id "$user" >/dev/null 2>&1 || unavailable "running as root and there is no user 'nobody' to run the server"
    command -v runuser >/dev/null 2>&1 || unavailable "running as root and runuser is missing"
  fi
}

# Starts the new cluster of the state's folder and writes its connection
# text, or says why it is unavailable; `what` names it ("server", "replica").
serve() {
  local what=$1 dir reason
  dir=$(cat "$state/dir")
  if ! start_cluster; then
    reason=$(tail -n 3 "$dir/server.log" 2>/dev/null | tr '\n' ' ')
    stop_server
    unavailable "the $what did not start: $reason"
  fi
  echo "host=$dir port=$port user=kestrin_admin dbname=postgres" > "$state/conninfo"
  echo "test database $what running in $dir"
  exit 0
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
  choose_user
  new_folder "$bin" "$user"
  dir=$(cat "$state/dir")
  if ! as_owner "$bin/initdb" -D "$dir/data" -U kestrin_admin -A trust -E UTF8 --locale=C.UTF-8 \
      --no-sync >"$dir/initdb.log" 2>&1; then
    reason=$(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')
    stop_server
    unavailable "initdb failed: $reason"
  fi
  # One role logs in with a password only, so that the password path is
  # tested; replication (for a replica of this server) from the socket.
  {
    echo "local all kestrin_pw scram-sha-256"
    echo "local all all trust"
    echo "local replication all trust"
    [ -z "${KESTRIN_PG_HBA:-}" ] || echo "$KESTRIN_PG_HBA"
  } > "$dir/data/pg_hba.conf"
  # Only the socket in the temporary folder: no TCP listener at all, so the
  # port is only the socket's name and cannot clash with another server.
  serve "server"
  ;;
replica)
  stop_server
  rm -f "$state/unavailable"
  [ -f "$primary/dir" ] || unavailable "the primary server is not running"
  bin=$(cat "$primary/bin")
  [ -x "$bin/pg_basebackup" ] || unavailable "pg_basebackup not found (install the postgresql package)"
  choose_user
  new_folder "$bin" "$user"
  dir=$(cat "$state/dir")
  # A copy of the running primary that follows its changes (standby.signal
  # and primary_conninfo written by -R).
  if ! as_owner "$bin/pg_basebackup" -D "$dir/data" -R -X stream -c fast --no-sync \
      -h "$(cat "$primary/dir")" -p "$(cat "$primary/port")" -U kestrin_admin \
      >"$dir/basebackup.log" 2>&1; then
    reason=$(tail -n 3 "$dir/basebackup.log" | tr '\n' ' ')
    stop_server
    unavailable "pg_basebackup failed: $reason"
  fi
  serve "replica"
  ;;
halt)
  [ -f "$state/dir" ] || exit 1
  as_owner "$(cat "$state/bin")/pg_ctl" -D "$(cat "$state/dir")/data" -m fast -w stop >/dev/null 2>&1
  ;;
resume)
  [ -f "$state/dir" ] || exit 1
  start_cluster
  ;;
*)
  usage
  ;;
esac
