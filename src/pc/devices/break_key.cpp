// Ctrl-Break: the interrupt signal only marks a break pending; the program's handler runs at the
// next DOS service or key wait, as DOS calls interrupt 23h between operations.
#include "pc/break_key.h"

#include <signal.h>

namespace pc {
namespace {

volatile sig_atomic_t break_pending = 0;
void (*break_handler)() = nullptr;

void on_interrupt_signal(int) { raise_break(); }

// The interrupt signal's action before a break handler was installed (the terminal's restoration,
// or the default), put back when the handler is removed.
struct sigaction action_before {};
bool installed = false;

}  // namespace

void set_break_handler(void (*handler)()) {
  break_handler = handler;
  if (!handler) {
    if (installed) sigaction(SIGINT, &action_before, nullptr);
    installed = false;
    return;
  }
  struct sigaction sa {};
  sa.sa_handler = on_interrupt_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, installed ? nullptr : &action_before);
  installed = true;
}

bool break_handler_installed() { return break_handler != nullptr; }

void raise_break() { break_pending = 1; }

void poll_break() {
  if (!break_pending) return;
  break_pending = 0;  // cleared first: the handler may wait for a key and be entered again
  if (break_handler) break_handler();
}

}  // namespace pc
