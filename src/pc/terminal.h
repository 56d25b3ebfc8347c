// The terminal as a view of video memory. A full-screen program owns the terminal's alternate
// screen while it runs; a program in popup mode (the archiver run from a shell) writes plain
// lines and shows the emulated screen only while a popup is open, its console output scrolling on
// under the windows and written to the shell's screen once the last window closes. A terminal
// that cannot show the PC's screen (TERM unset or dumb, a locale without UTF-8) gets a plain run:
// keys come from it, nothing is drawn. Without a terminal everything still runs.
#pragma once
#include <cstddef>
#include <string>

namespace pc {

enum class ScreenMode { popup, fullscreen };

// Called once at program start; the terminal is restored on every way out. A full-screen program
// on a terminal that cannot show the screen ends with status 1 and a message.
void terminal_start(ScreenMode mode);

// A terminal shows the PC's screen (where there is none, popup texts are plain lines).
bool terminal_present();

// Popup mode: show or hide the emulated screen (the popup kit calls it when its first window
// opens and when its last one closes). In full-screen mode it does nothing.
void screen_show(bool shown);

// Sends the changed cells to the terminal (done by itself before key waits, pauses and exit).
void screen_update();

// Where console output to descriptor fd lands now (the console routes it, console.h): a file, a
// pipe or a stopped terminal takes the bytes; the terminal takes them on the full-screen program's
// screen (through the teletype), under a full-screen parent's screen (only the bells ring), under
// the windows of popup mode while the emulated screen is shown, or on the shell's screen.
enum class ConsolePlace { bytes, screen, parent_screen, under_windows, shell };
ConsolePlace console_place(int fd);

// Console output under the windows: kept in the console layer and in the transcript that the
// shell's screen gets once the last window closes; its bells ring.
void terminal_under_windows(const char* text, size_t length);
// Output on the shell's screen as it stands (fd is the terminal), kept in the console layer too.
void terminal_to_shell(int fd, const char* text, size_t length);
void terminal_ring_bells(const char* text, size_t length);
// Console output on standard error ended with an unfinished line (or a finished one).
void note_error_output(bool line_open);

// The lines that a run ending with an error status, or by a signal while a window shows, leaves
// on standard error (the popup window waited on last); replaced by the next call, dropped by the
// second.
void terminal_set_end_lines(const std::string& lines);
void terminal_clear_end_lines();

// A whole line (ending in a newline) on standard error, on a line of its own: a new line is begun
// first where the last one is unfinished.
void plain_line(const std::string& line);

// A notice for a moment: on the bottom row of the shown screen for two seconds, the screen under
// it restored afterwards; else a plain line on the terminal, or on standard error without one.
void terminal_flash(const std::string& text);

// The terminal restored as at the end of the program, for a run that ends early. (Around a child
// process mouse reporting is switched off when the process forks, and after the child the next
// update takes the terminal back and redraws all of it.)
void terminal_stop();
// Before exec: as terminal_stop() where the program started the terminal.
void terminal_before_exec();
// Ends the run with status 1 and a message, shown on the terminal as it is put back.
[[noreturn]] void terminal_end_run(const char* message);

// For the keyboard, the mouse and the speaker.
int terminal_fd();                       // the controlling terminal, -1 without one
void terminal_bell();
void terminal_key_wait(bool waiting);    // Ctrl-C is a key while waiting, else the interrupt
void terminal_mouse_reporting(bool on);
bool terminal_holds_keys();              // the too-small notice shows: keys wait in the buffer
int terminal_wake_ms();                  // when a key wait must update the screen again, -1 never

}  // namespace pc
