#!/usr/bin/env bash
# Lists what the engine's component steps (setup/engine/src/steps/) call outside their folder: every
# symbol their objects need that another object of the engine defines. None of it may be the run
# (run.cpp) or the sequences (install_sequence.cpp, uninstall.cpp, power_action.cpp).
#   scripts/engine-steps-calls.sh [BUILD_DIR]   (default build/linux, after building setup_engine)
set -euo pipefail

objects=${1:-build/linux}/setup/engine/CMakeFiles/setup_engine.dir/src
comm -12 \
  <(nm -C --undefined-only "$objects"/steps/*.o | sed 's/^ *U //' | sort -u) \
  <(nm -C --defined-only "$objects"/*.o | grep -E ' [TDRBW] ' | sed 's/^[0-9a-f]* [TDRBW] //' | sort -u)
