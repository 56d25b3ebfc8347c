// The settings of one qvrload run, filled once by the command line and read by every subsystem;
// the run's first steps and its end.
#pragma once
#include <cstdint>

struct RunSettings {
  char command = 0;                 // c a x l i v t, lower case
  int16_t file_mode = 0;            // 1: argument 2 names an archive file
  char drive[3] = "";               // drive mode: the letter as typed and ':'
  char archive_name[50] = "tav.@@@";
  char volume_path[50] = "";        // drive + archive_name, built by the command Parts
  const char* disk_label = "backup";
  char set_name[65] = "";           // option n; an append replaces it with the disk's name
  char temp_dir[50] = "";
  char temp_file[50] = "";
  const char* log_name = "tav.log";
  int16_t keep_archive_bit = 0;     // a
  int16_t compress_files = 0;       // backup c
  int16_t delete_after = 0;         // backup d
  int16_t erase_disk = 0;           // backup e
  int16_t format_disk = 0;          // backup f
  int16_t write_log = 0;            // backup l
  int16_t modified_only = 0;        // backup m
  int16_t password_set = 0;         // p
  int16_t quiet = 0;                // q
  int16_t subdirs = 0;              // s
  int16_t ask_each = 0;             // v
  int16_t wait_first = 0;           // w
  int16_t pause_on_error = 0;       // y
  int16_t to_current_dir = 0;       // restore c
  int16_t newer_only = 0;           // restore d
  int16_t ask_overwrite = 0;        // restore k
  int16_t relative = 0;             // restore r
  int16_t unique = 0;               // restore u
  volatile int16_t interrupt_count = 0;
  uint16_t last_key = 0;
};

extern RunSettings run_settings;

// The first steps of every run, before the command line is read: brings up the terminal in popup
// mode, initialises the popup kit with the colour black on blue and installs the Ctrl-Break
// handler.
void start_up();

// Ends the run with an exit status; the end-of-process handlers (the temporary file's deletion,
// the terminal's restoration) still run.
[[noreturn]] void end_run(int status);

// Called by end_run after flushing and before exiting; null in the program. A test harness sets
// it to a function that throws, so that a fatal exit unwinds back into the harness.
extern void (*end_run_hook)(int status);
