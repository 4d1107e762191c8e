# The registry store (the settings read at start and written at exit) and
# one conversation request, connect to disconnect.
"$SIFTERLY_BUILD/bench/platform_bench"
