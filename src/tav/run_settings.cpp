#include "tav/run_settings.h"

#include <cstdlib>

#include "pc/console.h"

RunSettings run_settings;

void (*end_run_hook)(int status) = nullptr;

void end_run(int status) {
  pc::flush_all();
  if (end_run_hook) end_run_hook(status);
  std::exit(status);
}
