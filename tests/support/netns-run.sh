#!/usr/bin/env bash
# Runs a command inside a private network namespace, so that tests of the LAN
# discovery (multicast, several interfaces, fixed ports) neither see nor
# disturb the machine's network and never collide with other tests.
#
# Usage: netns-run.sh <setup> <command> [args...]
#   setup   lo-only  loopback up with 127.0.0.1 only (no usable interface)
#           lo       loopback up, 192.0.2.1/32 added on it, route 239.0.0.0/8 on lo
#           veth3    as lo, plus a veth pair inside the namespace: znA 192.0.2.11/24
#                    and znB 192.0.2.12/24 (three usable interfaces: lo, znA, znB),
#                    accept_local=1 and rp_filter=0 everywhere so that datagrams
#                    from one local address to another cross the pair
# Only addresses of the documentation range 192.0.2.0/24 are used; nothing
# leaves the namespace. The namespace is made with "unshare -n" (plus "-r"
# when not root) and goes away with the command.
#
# The command sees ZELVO_NETNS=<setup> when it runs inside a namespace that
# was set up. When the machine does not allow one, it runs outside with
# ZELVO_NETNS=unavailable and ZELVO_NETNS_REASON set, and is expected to skip
# (tests: see NetnsGuard in tests/support/netnsguard.h). From CMake:
#   zelvo_add_netns_test(<name> SETUP <setup> SOURCES ... [LIBS ...] [TIMEOUT s])
# Run by hand: tests/support/netns-run.sh veth3 build/bin/tests/tst_multicastsearch
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 lo-only|lo|veth3 <command> [args...]" >&2
    exit 2
fi
setup="$1"
shift
case "$setup" in
    lo-only|lo|veth3) ;;
    *) echo "netns-run.sh: unknown set-up \"$setup\"" >&2; exit 2 ;;
esac

# Inside the namespace: build the set-up, then become the command.
if [ "${ZELVO_NETNS_INSIDE:-}" = "1" ]; then
    unset ZELVO_NETNS_INSIDE
    command=("$@")
    # A namespace that cannot be set up (no ip tool, sysctls read-only) is
    # like none at all: the command is told why and skips.
    fail() {
        export ZELVO_NETNS=unavailable
        export ZELVO_NETNS_REASON="set-up \"$setup\" of the network namespace failed at: $*"
        echo "netns-run.sh: $ZELVO_NETNS_REASON" >&2
        exec "${command[@]}"
    }
    ip link set lo up || fail "ip link set lo up"
    if [ "$setup" != "lo-only" ]; then
        ip addr add 192.0.2.1/32 dev lo || fail "address on lo"
        ip route add 239.0.0.0/8 dev lo || fail "multicast route on lo"
    fi
    if [ "$setup" = "veth3" ]; then
        ip link add znA type veth peer name znB || fail "veth pair"
        ip addr add 192.0.2.11/24 dev znA || fail "address on znA"
        ip addr add 192.0.2.12/24 dev znB || fail "address on znB"
        ip link set znA up || fail "znA up"
        ip link set znB up || fail "znB up"
        for conf in all default lo znA znB; do
            sysctl -q -w "net.ipv4.conf.$conf.accept_local=1" "net.ipv4.conf.$conf.rp_filter=0" \
                || fail "sysctl of $conf"
        done
    fi
    export ZELVO_NETNS="$setup"
    exec "$@"
fi

flags=(-n)
[ "$(id -u)" -ne 0 ] && flags=(-r -n)
if ! probe_error="$(unshare "${flags[@]}" true 2>&1)"; then
    export ZELVO_NETNS=unavailable
    export ZELVO_NETNS_REASON="unshare ${flags[*]} not permitted here: ${probe_error:-no reason given}"
    echo "netns-run.sh: $ZELVO_NETNS_REASON; running outside a namespace" >&2
    exec "$@"
fi
exec env ZELVO_NETNS_INSIDE=1 unshare "${flags[@]}" bash "$0" "$setup" "$@"
