/*
 * Maps an LZW result's status to an error message; success prints nothing, and the function
 * returns in every case.
 */
#include "pc/console.h"
#include "tav/lzw.h"

void lzw_report(const LzwResult& result) {
  switch (result.status) {
    case LzwStatus::ok:
      break;
    case LzwStatus::not_compressed:
      pc::err_printf("file not in compressed format\n");
      break;
    case LzwStatus::too_many_bits:
      // The limit is a literal here, so a changed limit elsewhere would not show.
      pc::err_printf("file compressed with %d bits, can only handle %d bits\n", result.bits, 12);
      break;
    case LzwStatus::corrupt:
      pc::err_printf("uncompress: corrupt input\n");
      break;
  }
}
