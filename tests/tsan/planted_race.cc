// The ThreadSanitizer stage's own check (scripts/run-tsan): two threads
// write one counter with nothing between them. The stage must see the
// report and fail; a stage that passed this program would pass any race.
#include <cstdio>
#include <thread>

namespace {

int planted_counter = 0;

}  // namespace

int main() {
  std::thread other([] { ++planted_counter; });
  ++planted_counter;
  other.join();
  std::printf("planted race: counter %d\n", planted_counter);
  return 0;
}
