// The DOS services on a drive whose disk is an image, where they name entries by path; the
// services of dos.h hand a path on an image (image_paths.h) to these, and the handles' own
// services keep image files in file_handles.cpp.
#pragma once
#include <string>
#include <vector>

#include "drives/image_paths.h"
#include "pc/dos.h"

namespace pc {

int image_delete(const char* path);
int image_rename(const char* from, const char* to);
int image_replace(const char* from, const char* to, bool read_only_too);
// dos_stat of an entry (not a device) that the path p names; out's drive is set.
int image_entry_stat(const ImagePath& p, DosStat& out);
int image_get_attributes(const char* path, uint16_t& attributes);
int image_set_attributes(const char* path, uint16_t attributes);
int image_mkdir(const char* path);
int image_rmdir(const char* path);
// The matching entries of a directory, in the directory's order as DOS gives them.
int image_find(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& found);
int image_disk_free(int drive, DiskFree& out);

}  // namespace pc
