#!/usr/bin/env bash
# Prints the fixed batch of entries whose transcript must be the same bytes on every machine:
# tools/compare_transcripts.sh runs it through two builds, and the test
# Transcript.FixedBatchGivesTheReferenceBytes holds each build to the x86-64 one's hash
# (tests/e2e/transcript.sha256). Any change to its output changes that hash.
#
#   tools/transcript_batch.sh > batch
set -euo pipefail

# Every E96 and E24 value of every decade in plain, K and M spelling, the same values a hair
# above and below and the midpoints between neighbours, the rejections, and 20000 pseudo-random
# entries spread over and beyond the accepted range. Ends with the empty entry.
awk '
  function emit(text) { print text; count++ }
  BEGIN {
    split("100 102 105 107 110 113 115 118 121 124 127 130 133 137 140 143 147 150 154 158 162 " \
          "165 169 174 178 182 187 191 196 200 205 210 215 221 226 232 237 243 249 255 261 267 " \
          "274 280 287 294 301 309 316 324 332 340 348 357 365 374 383 392 402 412 422 432 442 " \
          "453 464 475 487 499 511 523 536 549 562 576 590 604 619 634 649 665 681 698 715 732 " \
          "750 768 787 806 825 845 866 887 909 931 953 976 1000", e96, " ")
    split("10 11 12 13 15 16 18 20 22 24 27 30 33 36 39 43 47 51 56 62 68 75 82 91 100", e24, " ")
    for (decade = -3; decade <= 5; decade++) {
      scale = 10 ^ decade
      for (i = 1; i <= 97; i++) {
        v = e96[i] * scale
        emit(sprintf("%.10g", v))
        emit(sprintf("%.10g", v * 1.0000001)); emit(sprintf("%.10g", v * 0.9999999))
        emit(sprintf("%.10g", v + 0.00005)); emit(sprintf("%.10g", v - 0.00005))
        emit(sprintf("%.10gk", v / 1000)); emit(sprintf("%.10gM", v / 1000000))
        if (i < 97) emit(sprintf("%.10g", (e96[i] + e96[i + 1]) / 2 * scale))
      }
      for (i = 1; i <= 25; i++) {
        v = e24[i] * scale * 10
        emit(sprintf("%.10g", v)); emit(sprintf("%.10gK", v / 1000))
        emit(sprintf("%.10g", v * 1.0000001)); emit(sprintf("%.10g", v * 0.9999999))
        if (i < 25) emit(sprintf("%.10g", (e24[i] + e24[i + 1]) / 2 * scale * 10))
      }
    }
    n = split("4.8k 4k7 4R7 4.7KK KM MK K M . .K 0 1..2 1.2.3K 1. .5 10.M 0005 -5 1E3 1,5 " \
              "0.1 .1 0.0999999978 0.0999999977 0.0001K 0.0000999K 100M 100000K 100000004 " \
              "100000005 100.000004M 100.1M 0.1M 88226.1K 116.1615 101.79651 1000001 4.7501K " \
              "999 9.999 999.9999 1301 0.10005 0.1001 4750.001 21499920", fixed, " ")
    for (i = 1; i <= n; i++) emit(fixed[i])
    emit("   4.7k   "); emit("4.7 K"); emit("abc")
    seed = 12345
    for (i = 0; i < 20000; i++) {
      seed = (seed * 16807) % 2147483647  # exact in any awk: the product stays below 2^53
      mantissa = (seed % 100000000) / 10 ^ (seed % 9)
      suffix = substr(" KM", (seed % 3) + 1, 1)
      if (suffix == " ") suffix = ""
      emit(sprintf("%.9g%s", mantissa, suffix))
    }
    print ""
  }'
