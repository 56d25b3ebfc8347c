// Mounting an image and the volume's services (stubs until the driver lands).
#include <unistd.h>

#include "drives/fat/fat_volume.h"

namespace pc::fat {

struct Volume::State {
  int fd = -1;
  bool read_only = false;
};

const FloppyFormat* floppy_format(uint32_t) { return nullptr; }
int format_image(const std::string&, uint32_t, std::string& why) { why = "not yet built"; return DOS_GENERAL_FAILURE; }
int format_image(int, uint32_t, std::string& why) { why = "not yet built"; return DOS_GENERAL_FAILURE; }

Volume::Volume(int fd, bool read_only) : state_(new State{fd, read_only}) {}
Volume::~Volume() { if (state_->fd >= 0) ::close(state_->fd); }
int Volume::mount(const std::string&, std::unique_ptr<Volume>&, std::string& why) { why = "not yet built"; return DOS_GENERAL_FAILURE; }
int Volume::mount(int, std::unique_ptr<Volume>&, std::string& why) { why = "not yet built"; return DOS_GENERAL_FAILURE; }
bool Volume::read_only() const { return state_->read_only; }
std::string Volume::label() { return {}; }
int Volume::lookup(std::string_view, Entry&) { return DOS_GENERAL_FAILURE; }
int Volume::find_first(std::string_view, std::string_view, uint8_t, Search&, Entry&) { return DOS_GENERAL_FAILURE; }
int Volume::find_next(Search&, Entry&) { return DOS_GENERAL_FAILURE; }
int Volume::create(std::string_view, uint8_t, OpenFile&, bool) { return DOS_GENERAL_FAILURE; }
int Volume::open(std::string_view, int, OpenFile&) { return DOS_GENERAL_FAILURE; }
int Volume::read(OpenFile&, void*, uint32_t, uint32_t&) { return DOS_GENERAL_FAILURE; }
int Volume::write(OpenFile&, const void*, uint32_t, uint32_t&) { return DOS_GENERAL_FAILURE; }
int Volume::close(OpenFile&) { return DOS_GENERAL_FAILURE; }
int Volume::get_file_time(const OpenFile&, uint16_t&, uint16_t&) { return DOS_GENERAL_FAILURE; }
int Volume::set_file_time(OpenFile&, uint16_t, uint16_t) { return DOS_GENERAL_FAILURE; }
int Volume::remove(std::string_view) { return DOS_GENERAL_FAILURE; }
int Volume::rename(std::string_view, std::string_view) { return DOS_GENERAL_FAILURE; }
int Volume::replace(std::string_view, std::string_view, bool) { return DOS_GENERAL_FAILURE; }
int Volume::mkdir(std::string_view) { return DOS_GENERAL_FAILURE; }
int Volume::rmdir(std::string_view) { return DOS_GENERAL_FAILURE; }
int Volume::get_attributes(std::string_view, uint8_t&) { return DOS_GENERAL_FAILURE; }
int Volume::set_attributes(std::string_view, uint8_t) { return DOS_GENERAL_FAILURE; }
int Volume::set_entry_time(std::string_view, uint16_t, uint16_t) { return DOS_GENERAL_FAILURE; }
int Volume::space(Space&) { return DOS_GENERAL_FAILURE; }

}  // namespace pc::fat
