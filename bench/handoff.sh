# Handing one URL to each download manager, and finding both at start-up.
"$SIFTERLY_BUILD/bench/handoff_bench"
