// The archiver's popup windows on the PC's video memory: a stack of up to 49 framed windows, each
// saving the screen it covers and putting it back when it closes.
#pragma once

void pop_video_init();
void pop_set_colour(int foreground, int background);
void pop_clear_screen();
int pop_open(int top, int left, int bottom, int right, int foreground, int background, int style);
int pop_print(int handle, int row, int column, const char* text);
// Blanks one row of a window's inside, frame to frame, in the window's text colours.
void pop_clear_row(int handle, int row);
int pop_close(int handle);
void pop_close_all();
void pop_cursor_off();
