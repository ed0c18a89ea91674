# Sourced by the benchmarks: the days of the pair they make. The program
# takes as newest the file numbered with today's day of the year (a number
# more than 7 above today counts as last year's), so the pair is numbered for
# today and a week before. Sets newest, previous, newest_file and
# previous_file.
newest=$((10#$(date +%j)))
previous=$((newest - 7))
if [ "$previous" -le 0 ]; then previous=$((previous + 365)); fi
# Last year's 365 would weigh 0 a week into the new year, the mark of no file.
if [ "$previous" -eq 365 ] && [ "$newest" -le 7 ]; then previous=364; fi
newest_file=$(printf 'NODELIST.%03d' "$newest")
previous_file=$(printf 'NODELIST.%03d' "$previous")
