// The DOS services give the same answers on both kinds of medium, a host directory and a FAT
// image: the paths' edges (the root, "..", trailing dots, wildcards, devices, drives) and the
// errors of each service.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "dos_fixture.h"
#include "support/disk_media.h"
#include "support/table_case.h"

namespace {

using testsupport::Disks;

// Runs one table of DOS calls twice, with A: as a host directory and as an image file, and expects
// the same answers from both. SetUp builds a small tree on A: through the DOS services themselves,
// so both media get it the same way. Each row names a service and its paths; call() turns the name
// into the DOS call and returns its error code. All rows of a run share one tree, so a row that
// succeeds must leave it as it was.
class MediumKinds : public DosFixture, public testing::WithParamInterface<Disks> {
 protected:
  void SetUp() override {
    // Only A: changes with the parameter; C: is the same host directory in both runs, and serves
    // as the other drive for the rename across drives.
    std::string disk = GetParam() == Disks::images ? tmp.path() + "/a.img" : a1;
    use_map("C=" + c + ";A=720K:" + disk);
    ASSERT_EQ(pc::dos_mkdir("A:\\SUB"), 0);
    ASSERT_EQ(pc::dos_mkdir("A:\\SUB\\DEEP"), 0);
    ASSERT_EQ(make_file("A:\\ONE.TXT", "one"), 0);
    ASSERT_EQ(make_file("A:\\SUB\\TWO.TXT", "two"), 0);
    // The read-only file is what the refusals of opening for writing, create, delete and replace
    // are tried on.
    ASSERT_EQ(make_file("A:\\RO.TXT", "ro", pc::ATTR_READ_ONLY), 0);
    pc::dos_set_current_drive(0);  // a path without a drive lies on A:
  }

  // A DOS service by name on one path or two: its DOS error, or 0.
  static int call(const std::string& service, const std::string& path, const std::string& other) {
    const char* p = path.c_str();
    int h = -1;
    // A service name that matches none of the lines below leaves -1, which no row expects, so a
    // misspelt row fails instead of passing unnoticed.
    int rc = -1;
    if (service == "open") rc = pc::dos_open(p, pc::OPEN_READ, h);
    if (service == "open for writing") rc = pc::dos_open(p, pc::OPEN_READ_WRITE, h);
    if (service == "create") rc = pc::dos_create(p, 0, h);
    if (service == "create new") rc = pc::dos_create_new(p, 0, h);
    // Only the open and create services set h. The handle is closed at once, so that no row leaves
    // a file open for the rows after it.
    if (h >= 0) pc::dos_close(h);
    if (service == "delete") rc = pc::dos_delete(p);
    if (service == "rename") rc = pc::dos_rename(p, other.c_str());
    if (service == "replace") rc = pc::dos_replace(p, other.c_str());
    if (service == "mkdir") rc = pc::dos_mkdir(p);
    if (service == "rmdir") rc = pc::dos_rmdir(p);
    if (service == "chdir") rc = pc::dos_chdir(p);
    uint16_t attributes = 0;
    if (service == "get attributes") rc = pc::dos_get_attributes(p, attributes);
    // The volume attribute is asked for because the row wants a refusal; an accepted change would
    // alter ONE.TXT for later rows.
    if (service == "set attributes") rc = pc::dos_set_attributes(p, pc::ATTR_VOLUME);
    pc::DosStat st{};
    if (service == "stat") rc = pc::dos_stat(p, st);
    pc::DosFind f{};
    if (service == "find") rc = pc::dos_find_first(p, pc::ATTR_DIRECTORY, f);
    // This runs for every service, also when no search was begun, which is why f is
    // value-initialised above.
    pc::dos_find_close(f);
    return rc;
  }
};

TEST_P(MediumKinds, EveryServiceAnswersAlike) {
  using In = std::tuple<std::string, std::string, std::string>;
  // The same mistake gets a different error depending on the service and on where it stands in the
  // path. A wildcard in the last part gives "file not found" on open but "path not found" on
  // create, and one in a directory part gives "path not found". An existing name is "file exists"
  // for create new, but "access denied" for mkdir and rename. The rows that return 0 only open,
  // look or search, except the chdir, which climbs from DEEP back to the root, so the row order
  // does not matter.
  const Case<In, int> cases[] = {
      {{"open", "A:\\SUB\\..\\ONE.TXT", ""}, 0},
      {{"open", "A:\\..\\..\\ONE.TXT", ""}, 0},  // never above the root
      {{"open", "A:ONE.TXT.", ""}, 0},           // a trailing dot: no extension
      {{"open", "A:\\SUB\\.\\TWO.TXT", ""}, 0},
      {{"open", "A:\\NUL", ""}, 0},
      {{"open", "A:\\SUB\\CON", ""}, 0},
      {{"open", "A:\\PRN", ""}, pc::DOS_ACCESS_DENIED},
      {{"open", "A:\\MISSING.TXT", ""}, pc::DOS_FILE_NOT_FOUND},
      {{"open", "A:\\NOWHERE\\ONE.TXT", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"open", "A:\\ONE.TXT\\X", ""}, pc::DOS_PATH_NOT_FOUND},  // a file on the way
      {{"open", "A:\\*.TXT", ""}, pc::DOS_FILE_NOT_FOUND},
      {{"open", "A:\\S?B\\TWO.TXT", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"open", "A:\\SUB", ""}, pc::DOS_ACCESS_DENIED},
      {{"open", "A:\\", ""}, pc::DOS_ACCESS_DENIED},
      {{"open", "ONE.TXT", ""}, 0},
      {{"open", "1:ONE.TXT", ""}, pc::DOS_INVALID_DRIVE},
      {{"open", "Q:\\ONE.TXT", ""}, pc::DOS_INVALID_DRIVE},
      {{"open for writing", "A:\\RO.TXT", ""}, pc::DOS_ACCESS_DENIED},
      {{"create", "A:\\SUB", ""}, pc::DOS_ACCESS_DENIED},
      {{"create", "A:\\RO.TXT", ""}, pc::DOS_ACCESS_DENIED},
      {{"create", "A:\\NOWHERE\\NEW.TXT", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"create", "A:\\NEW*.TXT", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"create new", "A:\\ONE.TXT", ""}, pc::DOS_FILE_EXISTS},
      {{"create new", "A:\\NUL", ""}, pc::DOS_FILE_EXISTS},
      {{"delete", "A:\\RO.TXT", ""}, pc::DOS_ACCESS_DENIED},
      {{"delete", "A:\\SUB", ""}, pc::DOS_ACCESS_DENIED},
      {{"delete", "A:\\MISSING.TXT", ""}, pc::DOS_FILE_NOT_FOUND},
      {{"delete", "A:\\NUL", ""}, pc::DOS_ACCESS_DENIED},
      {{"rename", "A:\\ONE.TXT", "A:\\SUB\\TWO.TXT"}, pc::DOS_ACCESS_DENIED},
      {{"rename", "A:\\ONE.TXT", "C:\\ONE.TXT"}, pc::DOS_NOT_SAME_DEVICE},
      {{"rename", "A:\\MISSING.TXT", "A:\\NEW.TXT"}, pc::DOS_FILE_NOT_FOUND},
      {{"rename", "A:\\ONE.TXT", "A:\\NOWHERE\\NEW.TXT"}, pc::DOS_PATH_NOT_FOUND},
      {{"replace", "A:\\ONE.TXT", "A:\\SUB"}, pc::DOS_ACCESS_DENIED},
      {{"replace", "A:\\ONE.TXT", "A:\\RO.TXT"}, pc::DOS_ACCESS_DENIED},
      {{"mkdir", "A:\\SUB", ""}, pc::DOS_ACCESS_DENIED},
      {{"mkdir", "A:\\ONE.TXT", ""}, pc::DOS_ACCESS_DENIED},
      {{"mkdir", "A:\\NOWHERE\\NEW", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"rmdir", "A:\\SUB", ""}, pc::DOS_ACCESS_DENIED},  // not empty
      {{"rmdir", "A:\\ONE.TXT", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"rmdir", "A:\\MISSING", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"rmdir", "A:\\", ""}, pc::DOS_ACCESS_DENIED},
      {{"rmdir", "A:\\SUB\\...", ""}, pc::DOS_PATH_NOT_FOUND},  // dots alone name nothing
      {{"chdir", "A:\\ONE.TXT", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"chdir", "A:\\SUB\\DEEP\\..\\..", ""}, 0},
      {{"get attributes", "A:\\MISSING.TXT", ""}, pc::DOS_FILE_NOT_FOUND},
      {{"get attributes", "A:\\AUX", ""}, 0},
      {{"get attributes", "A:\\SUB\\.", ""}, 0},
      {{"set attributes", "A:\\ONE.TXT", ""}, pc::DOS_ACCESS_DENIED},
      {{"stat", "A:\\CON", ""}, 0},
      {{"stat", "A:\\SUB\\", ""}, 0},
      {{"stat", "A:\\NOWHERE\\X", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"find", "A:\\NOWHERE\\*.*", ""}, pc::DOS_PATH_NOT_FOUND},
      {{"find", "A:\\*.XYZ", ""}, pc::DOS_NO_MORE_FILES},
      {{"find", "A:\\SUB\\T*.*", ""}, 0},
      {{"find", "A:\\ONE.TXT\\*.*", ""}, pc::DOS_PATH_NOT_FOUND},
  };
  for (const auto& k : cases) {
    const auto& [service, path, other] = k.in;
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and on_case(k) is
    // added to the failure message to tell which row it was.
    EXPECT_EQ(call(service, path, other), k.want) << on_case(k);
  }
}

// Each value makes a full run of the suite with its own SetUp, and disks_name supplies the name
// that tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Both, MediumKinds, testing::Values(Disks::directories, Disks::images),
                         testsupport::disks_name);

}  // namespace
