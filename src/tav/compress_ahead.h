// Compression ahead of the backup on worker threads: the files that the backup will store next are
// compressed into memory while it stores the one before. The backup takes a file's compressed form
// from here when a worker made it from the bytes it would read itself, and compresses the file as
// before otherwise, so that the archive and the progress lines are those of a run on one core.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos.h"

// Starts the workers on the cores of cores_to_use() (worker_pool.h); one core starts none.
void start_workers();
// Whether workers are at work.
bool workers_started();

// A directory's entries as its search gave them: their paths (the directory, '/', the name) and
// what the search found of each (what the PC's stat would give).
struct DirListing {
  int status = 0;  // the search's first answer
  std::vector<std::string> names;
  std::vector<pc::DosStat> statuses;
};

// The listing of a directory that the backup walks, `directory` as the walk names it. With workers
// the tree is listed ahead of the walk, and the files that the backup will store are handed to
// them in the order it stores them.
std::shared_ptr<const DirListing> listing_of(const std::string& directory);

// The compressed form of a file of `size` bytes and the sum of its bytes, when a worker made it
// (waiting for one that is at work on it); false when the backup must compress the file itself.
// In either case `handle` is the file opened for reading (at its start) when it was handed to the
// workers, for the backup to go on with, or -1 when it was not.
bool take_ahead(const char* dos_path, int32_t size, std::vector<uint8_t>& form, uint16_t& sum, int& handle);
