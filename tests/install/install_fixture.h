// A throw-away PC for the installer: C: a fixed drive with CONFIG.SYS and AUTOEXEC.BAT, A: a 720K
// floppy drive whose disks are a program set (disks 1 and 2) and a map database (disk 3), both
// made by the built qvrload, and a blank disk 4. The built `install` runs on it end to end, or
// the installer's routines run in this process on the same drives.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <strings.h>
#include <filesystem>
#include <string>
#include <vector>

#include "install/install.h"
#include "pc/drives.h"
#include "pc/keyboard.h"
#include "pc/shared_state.h"
#include "support/disk_media.h"
#include "support/run_program.h"
#include "support/test_bytes.h"
#include "install/message_screens.h"
#include "support/screen_cells.h"

namespace install_test {

using testsupport::read_file;
using testsupport::RunResult;
using testsupport::write_file;

using testsupport::noise;

constexpr int PROGRAM_DISK_1 = 1, PROGRAM_DISK_2 = 2, DATA_DISK = 3, BLANK_DISK = 4;

class InstallPc : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  std::string c = tmp.sub("c"), program_stage = tmp.sub("program"), map_stage = tmp.sub("map");
  std::string p1 = tmp.sub("p1"), p2 = tmp.sub("p2"), d1 = tmp.sub("d1"), blank = tmp.sub("blank");
  std::string program_data = noise(900000);  // more than one 720K disk holds
  std::string map_data = noise(20000, 7);
  testsupport::Disks kind = testsupport::Disks::directories;

  // Makes the disks of drive A: 720K images (mkfs.fat), made when a file is first put on one.
  void use_images() {
    kind = testsupport::Disks::images;
    for (std::string* disk : {&p1, &p2, &d1, &blank}) *disk += ".img";
  }
  void put_on(const std::string& disk, const std::string& name, const std::string& bytes) const {
    testsupport::put_on_disk(kind, disk, name, bytes);
  }

  std::string drives(int inserted = PROGRAM_DISK_1) const {
    return "C=" + c + ";D=" + program_stage + ";E=" + map_stage + ";A=720K@" + std::to_string(inserted) + ":" + p1 +
           "," + p2 + "," + d1 + "," + blank;
  }

  testsupport::RunOptions options(const std::string& keys, int inserted, const std::string& cwd) const {
    testsupport::RunOptions o;
    o.cwd = cwd;
    o.env = {{"QVR_DRIVES", drives(inserted)}, {"QVR_KEYS", keys}, {"QVR_TERMINAL", "none"}, {"TZ", "UTC"}};
    o.unset = {"TMP"};
    return o;
  }

  RunResult qvrload(const std::vector<std::string>& args, const std::string& keys, int inserted,
                    const std::string& cwd) const {
    return testsupport::run_program(testsupport::built_program("qvrload"), args, options(keys, inserted, cwd));
  }

  // The built installer, started in C:'s root with disk `inserted` in drive A.
  RunResult install(const std::string& keys, const std::vector<std::string>& args = {},
                    int inserted = PROGRAM_DISK_1) const {
    return testsupport::run_program(testsupport::built_program("install"), args, options(keys, inserted, c));
  }

  // A file or directory of C: by its DOS name, found whatever the case of the host's name: its
  // host path, or "" when there is none.
  std::string c_path(const std::string& name) const {
    std::filesystem::path at = c;
    for (const auto& part : std::filesystem::path(name)) {
      bool found = false;
      if (std::filesystem::is_directory(at))
        for (const auto& e : std::filesystem::directory_iterator(at))
          if (strcasecmp(e.path().filename().c_str(), part.c_str()) == 0) {
            at = e.path();
            found = true;
            break;
          }
      if (!found) return "";
    }
    return at;
  }
  std::string c_file(const std::string& name) const {
    std::string path = c_path(name);
    return path.empty() || std::filesystem::is_directory(path) ? "" : read_file(path);
  }
  bool c_has(const std::string& name) const { return !c_path(name).empty(); }
  void put(const std::string& host_path, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(host_path).parent_path());
    write_file(host_path, bytes);
  }

  // The archiver as a program disk carries it: a small program file that runs the built one.
  std::string archiver_file() const {
    return "#!/bin/sh\nexec '" + testsupport::built_program("qvrload") + "' \"$@\"\n";
  }

  // Program disks 1 and 2: the archiver on disk 1 and the archive "quivar.tav" of \quivar (and of
  // the further names of program_stage) over both. Disk 1 keeps some free bytes, as the installer
  // needs.
  void make_program_set(const std::vector<std::string>& further = {}) {
    put(program_stage + "/quivar/prog.dat", program_data);
    put(program_stage + "/quivar/readme.txt", "read me\r\n");
    put_on(p1, "qvrload.exe", archiver_file());
    put_on(p1, "reserve", std::string(8192, 'r'));
    std::vector<std::string> args = {"c", "a:\\quivar", "-s", "\\quivar"};
    args.insert(args.end(), further.begin(), further.end());
    RunResult r = qvrload(args, "{next}k", PROGRAM_DISK_1, program_stage);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(testsupport::read_from_disk(kind, p2, "quivar.tav"), "");
    testsupport::remove_from_disk(kind, p1, "reserve");
  }

  // Data disk 1 of the map database NAME: the identification file, NAME.qvr and the archive
  // NAME.tav of \quivar\maps (and of the further names of map_stage).
  void make_map_set(const std::string& name = "usa", const std::string& id = "usa  United States\r\n20000\r\n3\r\n",
                    const std::vector<std::string>& further = {}) {
    put(map_stage + "/quivar/maps/" + name + ".dat", map_data);
    put_on(d1, "quivar.id", id);
    put_on(d1, name + ".qvr", "map file of " + name);
    std::vector<std::string> args = {"c", "a:\\" + name, "-s", "\\quivar"};
    args.insert(args.end(), further.begin(), further.end());
    RunResult r = qvrload(args, "", DATA_DISK, map_stage);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // C: as a first-time installation leaves it: the archiver and a fresh configuration file.
  void installed_program(const std::string& config_ini = "   \r\n01 02 03 05 04 00 02 03 08 09 07 01 \r\n"
                                                         "10 01 2.000000 \r\nLPT1 03 01 01 02 00 01 \r\n") const {
    put(c + "/quivar/qvrload.exe", archiver_file());
    std::filesystem::permissions(c + "/quivar/qvrload.exe", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    put(c + "/quivar/config.ini", config_ini);
  }

  // The built stand-in of the product as C:\quivar\quivar.exe.
  void installed_product() const {
    std::filesystem::create_directories(c + "/quivar");
    std::filesystem::copy_file(testsupport::built_program("quivar_probe"), c + "/quivar/quivar.exe",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // In this process: the drive map with disk `inserted` in A, the installer state as at start-up,
  // and the key script.
  void in_process(const std::string& keys, int inserted = PROGRAM_DISK_1) {
    pc::DriveMap map;
    std::string error;
    ASSERT_TRUE(pc::parse_drive_map(drives(inserted), map, error)) << error;
    pc::use_drive_map(map);
    for (auto& m : pc::shared_state().inserted) m = pc::MEDIUM_FROM_MAP;
    setenv("QVR_TERMINAL", "none", 1);
    unsetenv("TMP");
    install_state_reset();
    use_keys(keys);
  }

  // The key script from here on, for this process and the archiver it starts.
  static void use_keys(const std::string& keys) {
    std::string error;
    setenv("QVR_KEYS", keys.c_str(), 1);
    ASSERT_TRUE(pc::use_key_script(keys, error)) << error;
    test_script() = keys;
    key_screens().clear();
  }
};

}  // namespace install_test
