// Compression ahead of the backup on worker threads: the files that the backup will store next are
// compressed into memory while it stores the one before. The backup takes a file's compressed form
// from here when a worker made it from the bytes it would read itself, and compresses the file as
// before otherwise, so that the archive and the progress lines are those of a run on one core.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Starts the workers: QVR_WORKERS cores (1 to 64), else all that the process may use; one core
// starts none.
void start_workers();
// Whether workers are at work.
bool workers_started();

// Files that the backup will store next, in the order it will store them, with the size that the
// directory search gave; they are compressed ahead as workers and the memory budget allow. They
// come before all that was planned already, or after those of `behind` that lead the plan.
void plan_ahead(const std::vector<std::string>& dos_paths, const std::vector<int32_t>& sizes,
                const std::vector<std::string>& behind = {});

// Files planned that the backup will not store after all: their plans and compressed forms go.
void forget_ahead(const std::vector<std::string>& dos_paths);

// The compressed form of a file of `size` bytes and the sum of its bytes, when a worker made it
// (waiting for one that is at work on it); false when the backup must compress the file itself.
// In either case `handle` is the file opened for reading (at its start) when it was planned, for
// the backup to go on with, or -1 when it was not.
bool take_ahead(const char* dos_path, int32_t size, std::vector<uint8_t>& form, uint16_t& sum, int& handle);
