// The ThreadSanitizer stage's own check (scripts/run-tsan): two threads
// write one counter with nothing between them. The stage must see the
// report and fail; a stage that passed this program would pass any race.
// Each thread writes many times, so that the writes meet in the
// sanitizer's view however the host schedules the two threads.
#include <cstdio>
#include <thread>

namespace {

// volatile: every write stays a write of its own.
volatile int planted_counter = 0;

}  // namespace

int main() {
  constexpr int kWrites = 100000;
  std::thread other([] {
    for (int i = 0; i < kWrites; ++i) planted_counter = planted_counter + 1;
  });
  for (int i = 0; i < kWrites; ++i) planted_counter = planted_counter + 1;
  other.join();
  std::printf("planted race: counter %d\n", planted_counter);
  return 0;
}
