// Whether an entry may be restored where its stored name points: never outside the current
// drive's root, nor outside the current directory with the options c and r, nor outside the
// directory that QVR_RESTORE_WITHIN names (the installer's restores: see the README), neither by
// the name itself ('..', a drive, a leading separator) nor through a symbolic link on the way.
#pragma once

// beyond_bound: the name leads outside the directory of QVR_RESTORE_WITHIN; device: a component
// names a DOS device (con, aux.txt); wildcard: one holds '*' or '?'; unreadable: a directory on
// the way could not be examined.
enum class TargetPlace { inside, outside, beyond_bound, through_link, no_name, device, wildcard, unreadable };

// The PC refuses every change outside the bound (the current directory, or the current drive's
// root; the directory of QVR_RESTORE_WITHIN where that lies deeper): what a name swapped for a
// link after its check would reach is never written. False when the bound cannot be looked up;
// bound_text is then the directory that could not.
bool confine_restore(bool within_current_dir, const char*& bound_text);

TargetPlace check_target(const char* path, bool within_current_dir);

// Says on standard error why the entry is not restored.
void report_unsafe_target(TargetPlace place, const char* path, bool within_current_dir);
