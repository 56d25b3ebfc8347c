// The speaker: the terminal bell.
#pragma once

namespace pc {

void speaker_bell();

}  // namespace pc
