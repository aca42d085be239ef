#!/usr/bin/env bash
# The writing commands of the terminal companion with each system call made to
# fail in turn (fault_sweep.py beside this file says what is checked).
#
#   faults_test.sh /path/to/quendaris-cli           the bounded run of make test
#   faults_test.sh /path/to/quendaris-cli --full    the whole sweep (make test-faults)
set -u
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 /path/to/quendaris-cli [--full]" >&2
    exit 2
fi
# A machine that forbids tracing (a container without ptrace) cannot run these checks at all.
if ! strace -f -o /dev/null true 2>/dev/null; then
    echo "SKIPPED: strace cannot trace processes here (ptrace is not permitted)" >&2
    exit 77
fi
exec /usr/bin/python3 "$(cd "$(dirname "$0")" && pwd)/fault_sweep.py" "$@"
