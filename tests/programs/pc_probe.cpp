// Reports what the PC's DOS services show this process, for tests that look across processes.
// Commands, run in order, each printing one line:
//   attr PATH       attributes of PATH          time PATH       packed date and time of PATH
//   medium L        inserted medium of drive L  insert L N      insert medium N (0-based, -1 ejects)
//   cd PATH         change directory            drive L         make drive L current
//   cwd             current drive, directory and its host path
//   free L          free bytes of drive L       command TEXT    run TEXT in the command processor
//   exit N          end with status N           spawn PATH ...  run PATH with the remaining arguments
//   exec PATH ...   become PATH with the remaining arguments
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/process.h"

int main(int argc, char** argv) {
  pc::require_drive_map();
  for (int i = 1; i < argc; ++i) {
    std::string cmd = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : "";
    int drive = std::toupper(static_cast<unsigned char>(arg[0])) - 'A';
    if (cmd == "attr") {
      uint16_t a = 0;
      int rc = pc::dos_get_attributes(arg, a);
      pc::out_printf("attr %d 0x%02x\n", rc, a);
      ++i;
    } else if (cmd == "time") {
      int h = -1;
      uint16_t date = 0, time = 0;
      int rc = pc::dos_open(arg, pc::OPEN_READ, h);
      if (rc == 0) rc = pc::dos_get_file_time(h, date, time);
      if (h >= 0) pc::dos_close(h);
      pc::out_printf("time %d %u %u\n", rc, date, time);
      ++i;
    } else if (cmd == "medium") {
      pc::out_printf("medium %d\n", pc::medium_inserted(drive));
      ++i;
    } else if (cmd == "insert") {
      pc::insert_medium(drive, i + 2 < argc ? std::atoi(argv[i + 2]) : -1);
      i += 2;
    } else if (cmd == "cd") {
      pc::out_printf("cd %d\n", pc::dos_chdir(arg));
      ++i;
    } else if (cmd == "drive") {
      pc::dos_set_current_drive(drive);
      ++i;
    } else if (cmd == "cwd") {
      char dir[64] = "";
      pc::dos_get_current_dir(0, dir);
      std::string host;
      pc::resolve_path(".", host);
      pc::out_printf("cwd %c:\\%s %s\n", 'A' + pc::dos_get_current_drive(), dir, host.c_str());
    } else if (cmd == "free") {
      pc::DiskFree d{};
      int rc = pc::dos_get_disk_free(drive + 1, d);
      pc::out_printf("free %d %ld\n", rc, rc ? 0L : static_cast<long>(pc::disk_free_bytes(d)));
      ++i;
    } else if (cmd == "command") {
      pc::out_printf("command %d\n", pc::run_command(arg));
      ++i;
    } else if (cmd == "exit") {
      pc::flush_all();
      return std::atoi(arg);
    } else if (cmd == "spawn") {
      std::vector<const char*> args(argv + i + 1, argv + argc);
      args.push_back(nullptr);
      int status = -1;
      int rc = pc::spawn_wait(arg, args.data(), status);
      pc::out_printf("spawn %d %d\n", rc, status);
      break;
    } else if (cmd == "exec") {
      std::vector<const char*> args(argv + i + 1, argv + argc);
      args.push_back(nullptr);
      pc::out_printf("exec %d\n", pc::exec_program(arg, args.data()));
      break;
    } else {
      pc::err_printf("pc_probe: unknown command %s\n", cmd.c_str());
      return 2;
    }
  }
  pc::flush_all();
  return 0;
}
