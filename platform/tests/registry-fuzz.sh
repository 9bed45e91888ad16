#!/usr/bin/env bash
# The registry fuzz test at length: random steps against the model until both the time and the
# number of steps are reached (ctest runs a short version, platform.Fuzz.TheRegistryAnswersAsTheModel).
#   platform/tests/registry-fuzz.sh [BUILD_DIR] [SECONDS] [OPERATIONS] [SEED]
# Defaults: build/linux, 60 s, 100000 steps, a seed from the clock (printed, to repeat a run).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/linux}
test=$build/platform/tests/registry_fuzz_test
[ -x "$test" ] || { echo "registry-fuzz: build registry_fuzz_test in $build first" >&2; exit 2; }
seed=${4:-$(date +%s)}
echo "registry fuzz: seed $seed"
REGISTRY_FUZZ_SECONDS=${2:-60} REGISTRY_FUZZ_OPERATIONS=${3:-100000} REGISTRY_FUZZ_SEED=$seed "$test"
