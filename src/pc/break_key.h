// Ctrl-Break and Ctrl-C. A program that installs a handler gets it called at its next DOS service
// or key wait, as DOS calls interrupt 23h; the interrupt signal (SIGINT) raises a break too.
#pragma once

namespace pc {

void set_break_handler(void (*handler)());
bool break_handler_installed();
void raise_break();  // async-signal-safe: marks a break pending
void poll_break();   // runs the handler when a break is pending (DOS services and key waits call it)

}  // namespace pc
