#!/usr/bin/env bash
# Kills the headless bot with SIGKILL at random moments, many times, and checks the store
# after each kill: it opens, no settled level went missing or back, and no action is half
# written (a first start is all there or not at all, every hero on the board has its
# level in its class's unlocked list).
#
#   scripts/crash-test.sh [RUNS] [BINARY]     defaults: 200 runs, build/vantorel
#
# The player carries on from one kill to the next; every 25 runs a new player starts.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
bin=${2:-build/vantorel}
[ -x "$bin" ] || { echo "crash-test: no program at $bin (build first)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-crash-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "run $1: $2" >&2
  failures=$((failures + 1))
}

lastLevel=0
for ((run = 1; run <= runs; run++)); do
  if (( (run - 1) % 25 == 0 )); then
    rm -rf "$work/data"
    lastLevel=0
  fi
  out="$work/run.jsonl"
  "$bin" --headless --data-dir "$work/data" --seed "$run" --scene GamePlay --autoplay 100000 >"$out" 2>/dev/null &
  pid=$!
  # Anywhere from the first frame to a few dozen battles in.
  sleep "$((RANDOM % 1500 / 1000)).$(printf '%03d' $((RANDOM % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null

  if ! dump=$("$bin" --data-dir "$work/data" --dump-prefs 2>"$work/err"); then
    fail "$run" "the store does not open: $(cat "$work/err")"
    continue
  fi
  get() { awk -F'\t' -v k="$1" '$1 == k { print $3 }' <<<"$dump"; }
  level=$(get level)
  level=${level:-0}

  # A level settled and printed is a committed level; none is ever lost.
  settled=$(grep -o '"header":[0-9]*,"mode":"level","result":"win"' "$out" | tail -1 | grep -o '[0-9]*' | head -1)
  if [ -n "$settled" ] && (( level < settled )); then
    fail "$run" "level $level stored, but level $settled was won and settled"
  fi
  if (( level < lastLevel )); then fail "$run" "the stored level went back from $lastLevel to $level"; fi
  lastLevel=$level

  # The first start's values come all together or not at all.
  firstRunKeys=(ListContainerPlayer ListUnlockedPlayerNear ListUnlockedPlayerFar mCoin CurrentCoinBuyNear
                CurrentCoinBuyFar CurrentCoinBuyPhep SkillRobot SkillMayBay SkillDongBang)
  present=0
  for k in "${firstRunKeys[@]}"; do grep -q "^$k	" <<<"$dump" && present=$((present + 1)); done
  if [ "$(get FirstGame)" = 1 ]; then
    (( present == ${#firstRunKeys[@]} )) || fail "$run" "FirstGame is 1 but only $present first-run values are stored"
  elif (( present != 0 )); then
    fail "$run" "$present first-run values are stored without FirstGame"
  fi

  # A purchase or a merge saves the board together with the unlocked list.
  IFS='_' read -ra heroes <<<"$(get ListContainerPlayer)"
  for hero in "${heroes[@]}"; do
    IFS=',' read -r _ _ class heroLevel <<<"$hero"
    case "$class" in
      far) list=$(get ListUnlockedPlayerFar) ;;
      phep) list=$(get ListUnlockedPlayerPhep) ;;
      *) list=$(get ListUnlockedPlayerNear) ;;
    esac
    [[ ",$list," == *",$heroLevel,"* ]] || fail "$run" "a level-$heroLevel $class hero stands on the board, unlocked: '$list'"
  done
  coins=$(get mCoin)
  [[ -z "$coins" || "$coins" =~ ^[0-9]+$ ]] || fail "$run" "the balance reads '$coins'"
done

if (( failures > 0 )); then
  echo "crash-test: $failures problem(s) in $runs kills" >&2
  exit 1
fi
echo "crash-test: $runs kills, the store opened whole after every one (last level $lastLevel)"
