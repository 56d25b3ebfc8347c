// The first steps of every qvrload run, before the command line is read.
#pragma once

// Brings up the terminal in popup mode, initialises the popup kit with the colour black on blue
// and installs the Ctrl-Break handler.
void start_up();
