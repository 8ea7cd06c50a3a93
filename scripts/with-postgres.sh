#!/usr/bin/env bash
# Starts a throwaway PostgreSQL on loopback, runs the given command with
# VINTARO_TEST_PG_URL pointing at a fresh database, then removes it all.
# Usage: scripts/with-postgres.sh ctest -R server --output-on-failure
# Needs Debian's postgresql package. The server runs as a non-root user
# (initdb refuses root), so under root it uses the postgres system user.
set -euo pipefail
. "$(dirname "$0")/lib/ports.sh"

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

pgbin=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then pgbin=$d; break; fi
done
if [ -z "$pgbin" ]; then
    echo "with-postgres: PostgreSQL is not installed (apt-get install postgresql)" >&2
    exit 1
fi

as_pg=()
if [ "$(id -u)" = 0 ]; then
    pguser=postgres
    id "$pguser" >/dev/null 2>&1 || pguser=nobody
    as_pg=(runuser -u "$pguser" --)
fi

work=$(mktemp -d /tmp/vintaro-pg.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/data" "$work/sock"
password="vt$RANDOM$RANDOM"
printf '%s\n' "$password" > "$work/pwfile"
if [ ${#as_pg[@]} -gt 0 ]; then chown -R "$pguser" "$work"; fi

cleanup() {
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

"${as_pg[@]}" "$pgbin/initdb" -D "$work/data" -U vintaro --pwfile="$work/pwfile" \
    --auth-host=scram-sha-256 --auth-local=trust -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 \
    || { cat "$work/initdb.log" >&2; exit 1; }
# Another test may take the port between the pick and the bind: try anew.
port=""
for attempt in 1 2 3 4 5; do
    port=$(free_port)
    rm -f "$work/server.log"
    if "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$work/sock -c fsync=on -c max_connections=200" \
        start >/dev/null; then
        break
    fi
    if [ "$attempt" = 5 ] || ! grep -q 'could not bind\|could not create any TCP' "$work/server.log"; then
        cat "$work/server.log" >&2
        exit 1
    fi
    echo "with-postgres: port $port was taken meanwhile, trying another" >&2
done
"${as_pg[@]}" "$pgbin/createdb" -h "$work/sock" -p "$port" -U vintaro vintaro_test

export VINTARO_TEST_PG_URL="postgresql://vintaro:$password@127.0.0.1:$port/vintaro_test"
echo "with-postgres: PostgreSQL $("$pgbin/postgres" --version | awk '{print $3}') on 127.0.0.1:$port"
set +e
"$@"
status=$?
set -e
exit $status
