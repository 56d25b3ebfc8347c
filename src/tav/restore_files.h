// The files that the x command restores. Each is written without a name in its own directory
// (where the host cannot make such a file: under a temporary name) and put in place only once its
// checksum has matched, so that a failed or broken-off run leaves an existing file as it was and
// no partial file behind.
#pragma once

// Opens reader.target_fd on a new file, unnamed or temporary, beside reader.target_path, making
// missing directories when needed; 0 on success.
int create_target();
// Makes the directories on the way to path, then creates the new file; 0 on success.
int make_dirs_and_create(const char* path);
// Date and time, closing, putting the file in place, attributes.
void finish_file();
// Closes and deletes (or leaves unnamed) a new file that was not put in place (at the end of the
// process, and for harnesses that catch the end of a run).
void discard_temporary_file();
