# Sourced by the build and test scripts: how many jobs they run at once,
# $IRONFALL_JOBS or one per processor (lower it on a shared machine).
jobs=${IRONFALL_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "IRONFALL_JOBS must be a whole number above 0, not \"$jobs\"" >&2
  exit 2
fi
