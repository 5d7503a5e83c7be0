#!/usr/bin/env bash
# Start-up time to the main window shown: starts the program RUNS times on a
# fresh Xvfb display in a temporary program folder and prints the time each
# run logged from entering main() to the first turn of the event loop after
# the main window was shown, then the median.
# Usage: bench/startup_time.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build-bench}"
runs="${2:-7}"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$build/bin/kadrel7" "$folder/"
cd "$folder"
cat > run.sh <<SCRIPT
export QT_QPA_PLATFORM=xcb KADREL_INSTANCE=startup-\$\$
for i in \$(seq $runs); do
  ./kadrel7 > log\$i.txt 2>&1 &
  pid=\$!
  for _ in \$(seq 200); do grep -q "main window shown" log\$i.txt 2>/dev/null && break; sleep 0.05; done
  ./kadrel7 kill; wait \$pid
done
SCRIPT
xvfb-run -a -s "-screen 0 1920x1080x24" bash run.sh
grep -h "main window shown" log*.txt | awk '{print $5}' | sort -n | awk '
    { ms[NR] = $1; printf "run: %d ms\n", $1 }
    END { printf "median of %d runs: %d ms\n", NR, ms[int((NR + 1) / 2)] }'
