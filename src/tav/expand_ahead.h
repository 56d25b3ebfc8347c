// Expansion ahead of the restore on worker threads: while the restore writes one entry, workers
// expand the compressed entries after it in the same volume into memory, read from the volume at
// their places. The restore takes an entry's expanded bytes from here when a worker made them, and
// expands the entry from the stream as before otherwise (also for an entry that a worker found
// damaged, so that every message is the one of a run on one core).
#pragma once
#include <cstdint>

// Starts the workers for the command x (not with a pass phrase, whose keystream runs through the
// whole run).
void start_expanding();

// For the current entry (compressed, its header taken, its stored bytes next in the stream): when
// a worker expanded it, its stored bytes are stepped over in the stream, its expanded bytes are
// written to the target, entry_length is set and `sum` is their sum; false when nothing was taken.
bool write_expanded_ahead(uint16_t& sum);

// Takes every job back before the volume that they read is closed.
void forget_expanded();
