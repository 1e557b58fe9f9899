// The check on as many threads as repay their start.

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

#include "table/fast_check/widths.h"

using namespace fastcheck;

namespace {

// Assignments times instructions that take about as long as starting a
// thread in a process that has none yet: some forty microseconds of work
// on the widest vectors (on a virtual machine, waking an idle core).
constexpr double ThreadStartWork = double(1 << 28);

int UsableCores() {
#ifdef __linux__
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
#endif
  return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace

// With n threads the check takes about work / n plus n thread starts: n
// near the square root of work / ThreadStartWork is the quickest.
int CheckThreads(const CompiledLine& line) {
  const double work = double(std::max<std::size_t>(line.Code.size(), 1)) * double(std::uint64_t{1} << line.VarCount);
  const int cores = UsableCores();
  int threads = 1;
  while (threads < cores && double((threads + 1) * (threads + 1)) * ThreadStartWork <= work) ++threads;
  return threads;
}

// A process or memory limit can refuse a thread; that is no error here.
std::thread StartPartThread(std::function<void()> work, std::uint64_t, std::uint64_t) {
  try {
    return std::thread(std::move(work));
  } catch (const std::system_error&) {
    return std::thread();
  }
}

namespace {

PartStarter partStarter = StartPartThread;

}  // namespace

PartStarter SetPartStarter(PartStarter starter) { return std::exchange(partStarter, starter); }

namespace {

// Checks `parts` equal parts of blocks first to end - 1: the upper half on
// a new thread, which splits its half again, the lower half here. Threads
// start in a tree, so that the last starts after a few thread starts, not
// after all of them one by one. A thread that cannot start (a process or
// memory limit) leaves its half to this one.
void CheckParts(RangeCheck check, const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                std::uint64_t parts, std::atomic<std::uint64_t>* found) {
  if (parts == 1) {
    check(line, {first, end}, found);
    return;
  }
  const std::uint64_t lower = parts / 2;
  const std::uint64_t middle = first + (end - first) * lower / parts;
  std::thread upper =
      partStarter([=, &line] { CheckParts(check, line, middle, end, parts - lower, found); }, middle, end);
  CheckParts(check, line, first, middle, lower, found);
  if (upper.joinable())
    upper.join();
  else
    CheckParts(check, line, middle, end, parts - lower, found);
}

}  // namespace

std::uint64_t FirstFalseAssignment(const CompiledLine& line, VectorWidth width, int threads) {
  const RangeCheck check = RunnerFor(width).FirstFalse;
  const std::uint64_t blocks = BlockCountOn(line, width);
  const std::uint64_t parts = std::clamp<std::uint64_t>(std::uint64_t(std::max(threads, 1)), 1, blocks);
  if (parts == 1) return check(line, {0, blocks}, nullptr);
  // Each part finds its own first false assignment; the lowest is the answer.
  std::atomic<std::uint64_t> found{NoFalseAssignment};
  CheckParts(check, line, 0, blocks, parts, &found);
  return found.load();
}
