// A test of the library's lowest layer: the BIOS data area and the library's settings are put
// back after each test, and page 0 starts with a pattern that no routine draws by itself.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "pc/video.h"
#include "devices/video_memory.h"
#include "support/screen_cells.h"
#include "winlib/winlib.h"

class BiosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_, pc::shared_state().bios_data, sizeof saved_);
    testsupport::fill_pattern();
    before = testsupport::screen();
  }
  void TearDown() override {
    std::memcpy(pc::shared_state().bios_data, saved_, sizeof saved_);
    kro_bac16 = 0;
  }

  // The equipment word, EGA information byte and video mode of another adapter.
  static void adapter(uint16_t equipment, uint8_t ega, uint8_t mode) {
    pc::bda_set_word(pc::BDA_EQUIPMENT, equipment);
    pc::shared_state().bios_data[pc::BDA_EGA_INFO] = ega;
    pc::shared_state().bios_data[pc::BDA_VIDEO_MODE] = mode;
  }

  // Offsets of the bytes that differ between two screens.
  static std::vector<int> changed(const testsupport::Screen& a, const testsupport::Screen& b) {
    std::vector<int> out;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) out.push_back(static_cast<int>(i));
    return out;
  }

  testsupport::Screen before;

 private:
  uint8_t saved_[sizeof pc::SharedState::bios_data];
};
