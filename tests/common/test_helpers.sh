# shellcheck shell=bash
# Sourced by the test scripts: what they all do the same way. A work folder removed at exit,
# counted failures and the run's end, the window of a process, a process's end, and the rows of
# tests/common/scenarios.txt.

test_helpers_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# Commands run when the script exits, the last added first: at_exit 'COMMAND'.
exit_commands=()
at_exit() { exit_commands=("$1" "${exit_commands[@]}"); }
run_exit_commands() {
  local command
  for command in "${exit_commands[@]}"; do eval "$command" || true; done
}
trap run_exit_commands EXIT

# Sets $work to a fresh folder, removed with everything in it at exit.
make_work_dir() {
  work=$(mktemp -d)
  at_exit 'rm -rf "$work"'
}

# A failed check: said, counted, and the run goes on. finish ends it.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# A failure after which nothing more can be checked.
die() {
  echo "FAIL: $*" >&2
  exit 1
}
# check WHAT ACTUAL EXPECTED
check() {
  if [ "$2" == "$3" ]; then
    echo "ok   $1"
  else
    fail "$1: got '$2', expected '$3'"
  fi
}
# finish NAME: exits with 1 if a check failed, else with 0, saying which.
finish() {
  if ((failures)); then
    echo "$1: $failures checks failed"
    exit 1
  fi
  echo "$1: passed"
  exit 0
}

# window_of PID [SECONDS]: the id of the first visible X window of the process, once it has one
# (20 s at most); nothing if none came.
window_of() {
  timeout "${2:-20}" xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true
}

# ended_within SECONDS PID: whether the process (not necessarily a child) ends in that time.
ended_within() { timeout "$1" tail --pid="$2" -f /dev/null; }

# scenario KIND NAME: the fields of that row of scenarios.txt after its kind and name, one a
# line; fails if there is no such row.
scenario() {
  awk -F'|' -v kind="$1" -v name="$2" '
    /^[ \t]*(#|$)/ { next }
    {
      for (i = 1; i <= NF; i++) {
        f = $i
        gsub(/^[ \t]+|[ \t]+$/, "", f)
        if (f ~ /^".*"$/) f = substr(f, 2, length(f) - 2)
        field[i] = f
      }
      if (field[1] == kind && field[2] == name) {
        for (i = 3; i <= NF; i++) print field[i]
        found = 1
        exit
      }
    }
    END { exit !found }' "$test_helpers_dir/scenarios.txt"
}

# coil_csv_line NAME: the line palvenor-calc writes for the worked coil NAME of scenarios.txt:
# its four inputs as the table types them, its length and weight, and an empty error.
coil_csv_line() {
  local fields
  fields=$(scenario coil "$1") || return 1
  printf '%s,\n' "$(paste -sd , <<<"$fields")"
}
