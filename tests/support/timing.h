// Test support: an upper bound on the time that code takes, on a machine that other work may
// hold up at any moment. One of three runs within the bound shows that the code does not wait
// longer; code that does fails all three. (Lower bounds need nothing of the kind: a held-up run
// only takes longer.)
#pragma once
#include <chrono>

namespace testsupport {

template <class Run>
bool within_one_of_three(std::chrono::steady_clock::duration bound, Run run) {
  for (int i = 0; i < 3; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    if (std::chrono::steady_clock::now() - t0 < bound) return true;
  }
  return false;
}

}  // namespace testsupport
