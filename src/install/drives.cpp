// Drive selection: the source and target prompts, the test for a disk in the source drive and the
// free space of a drive.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "install/install.h"

namespace {

// The answer buffer holds the editor's field length (8) and its terminator.
constexpr int ANSWER_SIZE = 16;

int drive_prompt(const char* prompt, char* answer) {
  const char* const lines[1] = {prompt};
  clearkb();
  int rc = lws_getln(10, 10, lines, 1, 15, 1, 2, 1, 2, 8, answer, 0, 1, "X");
  // A box that could not be opened is taken as Esc.
  return rc < 0 ? KRO_ESC : rc;
}

void invalid_drive() {
  clearkb();
  curoff();
  msg_open(5, 10, 1, 30, 4);
  msg_line(0, "Invalid drive.  Try again...");
  beep();
  msg_wait();
}

// The notice of a drive that does not answer; the key that closed it.
int not_ready(char letter) {
  clearkb();
  msg_open(5, 10, 2, 24, 4);
  msg_line(0, "Drive %c is not ready!", letter);
  msg_line(1, "Hit any key to continue");
  beep();
  return msg_wait();
}

}  // namespace

char get_source() {
  char answer[ANSWER_SIZE] = "a:";
  if (source[0] != '*') std::snprintf(answer, sizeof answer, "%c:", source[0]);
  if (drive_prompt(" Enter source drive or ENTER key: ", answer) == KRO_ESC) return '*';
  for (const char* valid : {"a:", "b:", "A:", "B:"})
    if (std::strcmp(answer, valid) == 0) return answer[0];
  invalid_drive();
  return '*';
}

char get_target() {
  char answer[ANSWER_SIZE] = "c:";
  if (drive_prompt(" Enter target drive or ENTER key: ", answer) == KRO_ESC) return '*';
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
  if (letter < 'A' || letter > 'Z') {
    invalid_drive();
    return '*';
  }
  return letter;
}

int ask_drive() {
  m_curoff();
  curoff();
  con_delay(500);
  source[0] = get_source();
  if (source[0] == '*') return 1;
  source[1] = '\0';
  m_curoff();
  curoff();
  con_delay(500);
  target[0] = get_target();
  if (target[0] == '*') return 1;
  target[1] = '\0';
  m_curoff();
  curoff();
  source[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(source[0])));
  target[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(target[0])));
  if (drive_ready(source[0])) return 1;
  targetsize = disk_free(source[0]);
  if (targetsize == 0) return 1;
  targetsize = disk_free(target[0]);
  if (targetsize == 0) return 1;
  return 0;
}

int drive_ready(char letter) {
  for (;;) {
    // BIOS verify of one sector: head 0, track 0, sector field 0.
    intregs regs{};
    regs.ah = 4;
    regs.al = 1;
    regs.dl = letter == 'A' ? 0 : 1;
    gdosint(INT_DISK, &regs, &regs);
    if ((regs.ah & 0xFF) != 0x80) return 0;
    if (not_ready(letter) == KRO_ESC) return 1;
  }
}

long disk_free(char letter) {
  intregs regs{};
  regs.ah = 0x36;
  regs.dl = letter - 'A' + 1;
  gdosint(INT_DOS, &regs, &regs);
  long sectors_per_cluster = (regs.ah & 0xFF) << 8 | (regs.al & 0xFF);
  if (sectors_per_cluster == 0xFFFF) {
    not_ready(letter);
    return 0;
  }
  long clusters = (regs.bh & 0xFF) << 8 | (regs.bl & 0xFF);
  long bytes_per_sector = (regs.ch & 0xFF) << 8 | (regs.cl & 0xFF);
  return clusters * bytes_per_sector * sectors_per_cluster;
}
