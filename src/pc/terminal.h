// The terminal as a view of video memory. A full-screen program owns the terminal's alternate
// screen while it runs; a program in popup mode (the archiver run from a shell) writes plain
// lines and shows the emulated screen only while a popup is open. Without a terminal everything
// still runs and popup text is also written to standard error as plain lines.
#pragma once
#include <cstddef>

namespace pc {

enum class ScreenMode { popup, fullscreen };

// Called once at program start; the terminal is restored on every way out.
void terminal_start(ScreenMode mode);
bool terminal_present();

// Popup mode: show or hide the emulated screen (the popup kit calls it when its first window
// opens and when its last one closes). In full-screen mode it does nothing.
void screen_show(bool shown);

// Sends the changed cells to the terminal (done by itself before key waits, pauses and exit).
void screen_update();

// Popup text as a plain line on standard error when there is no terminal.
void popup_text(const char* text);

// Before exec: the terminal is restored as at the end of the program. (Around a child process
// mouse reporting is switched off when the process forks, and after the child the next update
// takes the terminal back and redraws all of it.)
void terminal_stop();

// For the keyboard, the mouse, the console and the speaker.
int terminal_fd();                       // the controlling terminal, -1 without one
void terminal_write(const char* bytes, size_t length);
bool console_on_screen(int fd);          // console output to fd is drawn on the emulated screen
void console_transcript(const char* text, size_t length);  // what was drawn so, kept for the shell
void terminal_key_wait(bool waiting);    // Ctrl-C is a key while waiting, else the interrupt
void terminal_mouse_reporting(bool on);

}  // namespace pc
