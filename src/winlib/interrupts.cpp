// gdosint, the software-interrupt gateway: the register-only services of the BIOS, DOS and the
// mouse driver, dispatched to the PC.
#include <algorithm>

#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "winlib/winlib_internal.h"

namespace {

// Carries an interrupt call from a record of byte registers to the PC's functions and back.
// gdosint packs the byte halves into the 16-bit words of Regs, picks a handler by interrupt
// number, and unpacks the words afterwards. Most handlers select the service by AH and change the
// words in place, so a register they leave alone returns as it was loaded. Failure travels in the
// carry flag, with the error code in AX.
struct Regs {
  uint16_t ax, bx, cx, dx, si, di, es;
  bool carry;
};

uint8_t hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
uint8_t lo(uint16_t w) { return static_cast<uint8_t>(w); }
// Both halves are cut to 8 bits, so a stray high bit in one cannot spill into the other.
uint16_t word(int high, int low) { return static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF)); }
void set_lo(uint16_t& w, int low) { w = word(hi(w), low); }

void video(Regs& r) {
  int page = hi(r.bx);
  switch (hi(r.ax)) {
    case 0x01:
      pc::bios_set_cursor_shape(hi(r.cx), lo(r.cx));
      break;
    case 0x02:
      pc::bios_set_cursor_pos(page, hi(r.dx), lo(r.dx));
      break;
    case 0x03: {
      int row, col, start, end;
      pc::bios_get_cursor(page, row, col, start, end);
      r.dx = word(row, col);
      r.cx = word(start, end);
      break;
    }
    case 0x05:
      pc::bios_set_active_page(lo(r.ax));
      break;
    case 0x06:
      pc::bios_scroll_up(lo(r.ax), hi(r.bx), hi(r.cx), lo(r.cx), hi(r.dx), lo(r.dx));
      break;
    case 0x07:
      pc::bios_scroll_down(lo(r.ax), hi(r.bx), hi(r.cx), lo(r.cx), hi(r.dx), lo(r.dx));
      break;
    case 0x08: {
      uint8_t ch, attr;
      pc::bios_read_char_attr(page, ch, attr);
      r.ax = word(attr, ch);
      break;
    }
    case 0x09:
      pc::bios_write_char_attr(page, lo(r.ax), lo(r.bx), r.cx);
      break;
    case 0x0A:
      pc::bios_write_char(page, lo(r.ax), r.cx);
      break;
    case 0x0E:
      pc::bios_teletype(lo(r.ax), page);
      break;
    case 0x0F: {
      int mode, columns, active;
      pc::bios_get_video_mode(mode, columns, active);
      r.ax = word(columns, mode);
      // Only BH receives the page; BL keeps the caller's value.
      r.bx = word(active, lo(r.bx));
      break;
    }
    case 0x11:
      if (lo(r.ax) == 0x30) {
        r.cx = 16;  // scan lines of a character
        set_lo(r.dx, pc::bios_char_gen_rows());
      }
      break;
    default:
      break;  // services the PC's adapter lacks change nothing
  }
}

void disk(Regs& r) {
  if (hi(r.ax) != 0x04) {
    r.ax = word(0x01, 0);  // invalid command
    r.carry = true;
    return;
  }
  // Drive numbers from 80h up report success without a verify.
  int status = lo(r.dx) < 0x80 ? pc::bios_disk_verify(lo(r.dx)) : 0;
  // The status goes into AH: status 6 makes AX 0600h, so gdosint returns 1536. On success AH is 0
  // and AL keeps the count passed in.
  r.ax = word(status, status ? 0 : lo(r.ax));
  r.carry = status != 0;
}

void keyboard(Regs& r) {
  switch (hi(r.ax)) {
    case 0x00:
      r.ax = pc::bios_read_key();
      break;
    case 0x01: {
      // The record has no zero flag: AX is the waiting key, or 0 when none waits.
      uint16_t key = 0;
      r.ax = pc::bios_key_ready(key) ? key : 0;
      break;
    }
    case 0x02:
      set_lo(r.ax, 0);  // no shift key held
      break;
    default:
      break;
  }
}

// Takes a result code directly: 0 clears both AX and the carry, so callers need no separate
// success path.
void fail(Regs& r, int error) {
  r.ax = static_cast<uint16_t>(error);
  r.carry = error != 0;
}

void dos(Regs& r) {
  switch (hi(r.ax)) {
    case 0x0E:
      set_lo(r.ax, pc::dos_set_current_drive(lo(r.dx)));
      break;
    case 0x19:
      set_lo(r.ax, pc::dos_get_current_drive());
      break;
    case 0x2A: {
      pc::DosDate d;
      pc::dos_get_date(d);
      r.cx = static_cast<uint16_t>(d.year);
      r.dx = word(d.month, d.day);
      set_lo(r.ax, d.weekday);
      break;
    }
    case 0x2B:
      set_lo(r.ax, 0xFF);  // the date is never set; no multitasker answers either
      break;
    case 0x2C: {
      pc::DosTime t;
      pc::dos_get_time(t);
      r.cx = word(t.hour, t.minute);
      r.dx = word(t.second, t.hundredths);
      break;
    }
    case 0x36: {
      pc::DiskFree f{};
      if (pc::dos_get_disk_free(lo(r.dx), f) != 0) {
        // This failure is marked by AX alone; the carry stays clear and gdosint returns 0, so the
        // caller has to test AX.
        r.ax = 0xFFFF;
        break;
      }
      r.ax = f.sectors_per_cluster;
      // Cluster counts are capped to fit a 16-bit register: 70000 is reported as 65535 instead of
      // wrapping to 4464.
      r.bx = static_cast<uint16_t>(std::min<uint32_t>(f.free_clusters, 0xFFFF));
      r.cx = f.bytes_per_sector;
      r.dx = static_cast<uint16_t>(std::min<uint32_t>(f.total_clusters, 0xFFFF));
      break;
    }
    case 0x3E:
      fail(r, pc::dos_close(r.bx));
      break;
    case 0x42: {
      int32_t position = 0;
      // CX is the high half and DX the low half of a signed offset: FFFFh and FFFEh mean -2.
      int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(r.cx) << 16 | r.dx);
      if (int rc = pc::dos_seek(r.bx, offset, lo(r.ax), position)) {
        fail(r, rc);
        break;
      }
      // The new position returns in DX:AX; 70000 gives DX 1 and AX 4464.
      r.dx = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
      r.ax = static_cast<uint16_t>(position);
      break;
    }
    case 0x57:
      if (lo(r.ax) == 0) {
        uint16_t date = 0, time = 0;
        if (int rc = pc::dos_get_file_time(r.bx, date, time)) {
          fail(r, rc);
          break;
        }
        r.cx = time;
        r.dx = date;
      } else if (lo(r.ax) == 1) {
        fail(r, pc::dos_set_file_time(r.bx, r.dx, r.cx));
      } else {
        fail(r, pc::DOS_INVALID_FUNCTION);
      }
      break;
    default:
      fail(r, pc::DOS_INVALID_FUNCTION);
      break;
  }
}

void mouse(Regs& r) {
  // The driver works on its own record of four registers, so SI, DI and ES pass through unchanged.
  pc::MouseRegs m{r.ax, r.bx, r.cx, r.dx};
  pc::mouse_int33(m);
  r.ax = m.ax;
  r.bx = m.bx;
  r.cx = m.cx;
  r.dx = m.dx;
}

}  // namespace

// Registers other than AH and AL start at 0, which callers rely on for fields they do not set; a
// zero ES makes gdosint use DATA_SEGMENT.
intregs regs_ah(int ah, int al) {
  intregs r{};
  r.ah = ah;
  r.al = al;
  return r;
}

// Returns 0 on success, otherwise the error code. The input is read completely before the output
// is written, so one record can serve as both, as callers here do with &r, &r.
int gdosint(int intno, intregs* inregs, intregs* outregs) {
  Regs r{word(inregs->ah, inregs->al), word(inregs->bh, inregs->bl), word(inregs->ch, inregs->cl),
         word(inregs->dh, inregs->dl), static_cast<uint16_t>(inregs->si), static_cast<uint16_t>(inregs->di),
         static_cast<uint16_t>(inregs->es ? inregs->es : DATA_SEGMENT), false};
  switch (intno) {
    case 0:
      break;  // no interrupt: the registers as loaded
    case INT_VIDEO:
      video(r);
      break;
    case INT_EQUIPMENT:
      r.ax = pc::bios_equipment();
      break;
    case INT_MEMORY:
      r.ax = static_cast<uint16_t>(pc::bios_memory_kb());
      break;
    case INT_DISK:
      disk(r);
      break;
    case INT_KEYBOARD:
      keyboard(r);
      break;
    case INT_DOS:
      dos(r);
      break;
    case INT_MOUSE:
      mouse(r);
      break;
    default:
      break;  // an interrupt without a service on the PC returns at once
  }
  *outregs = intregs{DATA_SEGMENT, r.es, r.si, r.di, hi(r.ax), lo(r.ax), hi(r.bx), lo(r.bx),
                     hi(r.cx), lo(r.cx), hi(r.dx), lo(r.dx)};
  if (!r.carry) return 0;
  // A set carry with AX 0 still has to differ from success, hence 99.
  return r.ax ? r.ax : 99;
}
