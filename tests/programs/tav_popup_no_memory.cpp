// Test program: the popup kit when a window's save buffer cannot be had. Opens one window, then
// makes every further allocation of a buffer fail and opens another.
#include <cstdlib>
#include <new>

#include "pc/console.h"
#include "tav/popup.h"
#include "tav/run_settings.h"

static bool memory_exhausted = false;

// Every array allocation of the program comes from here, so that the deletes below match it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return memory_exhausted ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) {
  if (void* p = operator new[](size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main() {
  start_up();
  int first = pop_open(2, 2, 8, 40, 15, 1, 2);
  pc::out_printf("first=%d\n", first);
  memory_exhausted = true;
  pop_open(4, 4, 10, 44, 15, 4, 2);
  pc::out_printf("not reached\n");
  end_run(0);
}
