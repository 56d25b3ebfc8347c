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

// Console output of a program to descriptor fd: to a file or pipe as bytes; to the terminal as
// bytes, under the windows while the emulated screen is shown in popup mode, through the teletype
// into video memory in full-screen mode, and not at all under a full-screen parent's screen.
void console_output(int fd, const char* text, size_t length);

// A whole line (ending in a newline) on standard error, on a line of its own: a new line is begun
// first where the last one is unfinished.
void plain_line(const std::string& line);

// A notice for a moment: on the bottom row of the shown screen for two seconds, the screen under
// it restored afterwards; else a plain line on the terminal, or on standard error without one.
void terminal_flash(const std::string& text);

// Before exec: the terminal is restored as at the end of the program. (Around a child process
// mouse reporting is switched off when the process forks, and after the child the next update
// takes the terminal back and redraws all of it.)
void terminal_stop();

// For the keyboard, the mouse and the speaker.
int terminal_fd();                       // the controlling terminal, -1 without one
void terminal_bell();
void terminal_key_wait(bool waiting);    // Ctrl-C is a key while waiting, else the interrupt
void terminal_mouse_reporting(bool on);
bool terminal_holds_keys();              // the too-small notice shows: keys wait in the buffer
int terminal_wake_ms();                  // when a key wait must update the screen again, -1 never

}  // namespace pc
