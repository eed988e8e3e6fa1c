/*
 * Spreads a range of indexes over one thread per available core and gathers the counts. The
 * threads draw chunk numbers from a shared counter, so a slow chunk holds up only its own thread,
 * and each thread counts into its own tally until the calling thread has joined them all and adds
 * them up. Differences may be reported from any thread; one mutex keeps their lines whole and
 * guards the count that limits the printing.
 */
#include "sweep/parallel.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace sweep {
namespace {

constexpr int differences_printed = 20;
std::mutex report_mutex;
// Runs on through the whole program, so several sweeps in one run share the 20 printed
// differences.
int differences_reported = 0;

}  // namespace

// The cores this process may run on (taskset, a container's limit) where Linux tells; else every
// core of the machine.
unsigned available_cores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
#endif
  // hardware_concurrency may return 0 when the number is unknown; at least one worker is needed,
  // or no chunk would be run.
  return std::max(1U, std::thread::hardware_concurrency());
}

Tally run_on_all_cores(std::string_view title, std::uint64_t count, std::uint64_t chunk_size,
                       const ChunkWork& work) {
  std::atomic<std::uint64_t> next_chunk{0};
  std::atomic<std::uint64_t> done{0};
  // Rounds up, so a last partial chunk counts: 100000 values in chunks of 65536 give 2 chunks, the
  // second from 65536 to 100000.
  const std::uint64_t chunks = (count + chunk_size - 1) / chunk_size;
  const unsigned workers = available_cores();
  // Sized before the threads start and never resized, so tallies[w] stays in place while worker w
  // writes to it.
  std::vector<Tally> tallies(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      // The increment is atomic, so each chunk goes to exactly one worker.
      for (std::uint64_t chunk = next_chunk++; chunk < chunks; chunk = next_chunk++) {
        const std::uint64_t begin = chunk * chunk_size;
        const std::uint64_t end = std::min(count, begin + chunk_size);
        work(begin, end, tallies[w]);
        done += end - begin;
      }
    });
  }

  const bool show_progress = ::isatty(STDERR_FILENO) == 1;
  while (done.load() < count && show_progress) {
    static_cast<void>(std::fprintf(
        stderr, "\r%.*s: %5.1f%% of %llu on %u cores", static_cast<int>(title.size()), title.data(),
        100.0 * static_cast<double>(done.load()) / static_cast<double>(count),
        static_cast<unsigned long long>(count), workers));  // progress only
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  for (std::thread& thread : threads) {
    // The workers use this function's locals by reference, so they must end before it returns.
    thread.join();
  }
  if (show_progress) {
    static_cast<void>(std::fprintf(stderr, "\r\033[K"));  // erase the progress line
  }

  Tally total;
  for (const Tally& tally : tallies) {
    total.checked += tally.checked;
    total.differences += tally.differences;
  }
  return total;
}

void report_difference(const std::string& text) {
  const std::lock_guard<std::mutex> lock(report_mutex);
  if (differences_reported < differences_printed) {
    static_cast<void>(std::printf("difference: %s\n", text.c_str()));
  } else if (differences_reported == differences_printed) {
    static_cast<void>(std::printf("(further differences are counted, not printed)\n"));
  }
  ++differences_reported;
  static_cast<void>(std::fflush(stdout));
}

int print_summary(std::string_view what, const Tally& tally, double seconds) {
  static_cast<void>(std::printf(
      "%.*s: %llu checked, %llu differences (%.1f s on %u cores)\n", static_cast<int>(what.size()),
      what.data(), static_cast<unsigned long long>(tally.checked),
      static_cast<unsigned long long>(tally.differences), seconds, available_cores()));
  static_cast<void>(std::fflush(stdout));
  return tally.differences == 0 ? 0 : 1;
}

}  // namespace sweep
