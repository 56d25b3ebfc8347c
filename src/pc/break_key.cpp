// Ctrl-Break: the interrupt signal only marks a break pending; the program's handler runs at the
// next DOS service or key wait, as DOS calls interrupt 23h between operations.
#include "pc/break_key.h"

#include <signal.h>

namespace pc {
namespace {

volatile sig_atomic_t break_pending = 0;
void (*break_handler)() = nullptr;

void on_interrupt_signal(int) { raise_break(); }

}  // namespace

void set_break_handler(void (*handler)()) {
  break_handler = handler;
  struct sigaction sa {};
  sa.sa_handler = handler ? on_interrupt_signal : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

bool break_handler_installed() { return break_handler != nullptr; }

void raise_break() { break_pending = 1; }

void poll_break() {
  if (!break_pending) return;
  break_pending = 0;  // cleared first: the handler may wait for a key and be entered again
  if (break_handler) break_handler();
}

}  // namespace pc
