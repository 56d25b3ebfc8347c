// File attributes and times: kept across processes, the archive bit on writes, packed DOS times.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "dos_fixture.h"
#include "support/table_case.h"

namespace {

class DosAttributes : public DosFixture {
 protected:
  // What another process of the run reports for the commands.
  std::string probe(const std::vector<std::string>& commands) {
    testsupport::RunOptions o;
    o.env["QVR_DRIVES"] = "C=" + c + ";A=720K:" + a1 + "," + a2;
    auto r = testsupport::run_program(testsupport::built_program("pc_probe"), commands, o);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  std::string stored(const std::string& host) {
    char value[32] = {};
    ssize_t n = getxattr(host.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    return n < 0 ? "none" : std::string(value, static_cast<size_t>(n));
  }
};

TEST_F(DosAttributes, AttributesSurviveIntoAnotherProcess) {
  // The attributes set; the extended attribute as stored on the host.
  const Case<uint16_t, std::string> cases[] = {
      {0, "0x0"},
      {pc::ATTR_ARCHIVE, "0x20"},
      {pc::ATTR_READ_ONLY, "0x1"},
      {pc::ATTR_HIDDEN, "0x2"},
      {pc::ATTR_SYSTEM | pc::ATTR_ARCHIVE, "0x24"},
      {pc::ATTR_READ_ONLY | pc::ATTR_HIDDEN | pc::ATTR_SYSTEM | pc::ATTR_ARCHIVE, "0x27"},
      {pc::ATTR_HIDDEN | pc::ATTR_ARCHIVE, "0x22"},  // read-only cleared again
  };
  ASSERT_EQ(make_file("C:\\F.TXT", "x"), 0);
  for (const auto& row : cases) {
    ASSERT_EQ(pc::dos_set_attributes("C:\\F.TXT", row.in), 0) << on_case(row);
    uint16_t got = 0xffff;
    ASSERT_EQ(pc::dos_get_attributes("c:\\f.txt", got), 0);
    EXPECT_EQ(got, row.in) << on_case(row);
    EXPECT_EQ(stored(c + "/F.TXT"), row.want) << on_case(row);
    char expected[32];
    std::snprintf(expected, sizeof expected, "attr 0 0x%02x\n", row.in);
    EXPECT_EQ(probe({"attr", "C:\\F.TXT"}), expected) << on_case(row);
  }
  EXPECT_EQ(pc::dos_set_attributes("C:\\F.TXT", pc::ATTR_VOLUME), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_set_attributes("C:\\F.TXT", pc::ATTR_DIRECTORY), pc::DOS_ACCESS_DENIED);
}

TEST_F(DosAttributes, ArchiveBitFollowsWrites) {
  uint16_t a = 0;
  ASSERT_EQ(make_file("C:\\NEW.TXT", "x"), 0);
  ASSERT_EQ(pc::dos_get_attributes("C:\\NEW.TXT", a), 0);
  EXPECT_EQ(a, pc::ATTR_ARCHIVE);
  ASSERT_EQ(pc::dos_set_attributes("C:\\NEW.TXT", 0), 0);
  int h = -1;
  uint32_t done = 0;
  char buf[1];
  ASSERT_EQ(pc::dos_open("C:\\NEW.TXT", pc::OPEN_READ_WRITE, h), 0);
  ASSERT_EQ(pc::dos_read(h, buf, 1, done), 0);
  ASSERT_EQ(pc::dos_get_attributes("C:\\NEW.TXT", a), 0);
  EXPECT_EQ(a, 0);  // reading changes nothing
  ASSERT_EQ(pc::dos_write(h, "y", 1, done), 0);
  pc::dos_close(h);
  ASSERT_EQ(pc::dos_get_attributes("C:\\NEW.TXT", a), 0);
  EXPECT_EQ(a, pc::ATTR_ARCHIVE);
  // A host file that never had the attribute reads as archive set; a directory as a directory.
  testsupport::write_file(c + "/host.txt", "h");
  ASSERT_EQ(pc::dos_get_attributes("C:\\HOST.TXT", a), 0);
  EXPECT_EQ(a, pc::ATTR_ARCHIVE);
  ASSERT_EQ(pc::dos_mkdir("C:\\D"), 0);
  ASSERT_EQ(pc::dos_get_attributes("C:\\D", a), 0);
  EXPECT_EQ(a, pc::ATTR_DIRECTORY);
  ASSERT_EQ(pc::dos_set_attributes("C:\\D", pc::ATTR_DIRECTORY | pc::ATTR_HIDDEN), 0);
  ASSERT_EQ(pc::dos_get_attributes("C:\\D", a), 0);
  EXPECT_EQ(a, pc::ATTR_DIRECTORY | pc::ATTR_HIDDEN);
}

TEST_F(DosAttributes, FileTimesSurviveIntoAnotherProcess) {
  auto packed = [](int y, int mo, int d, int h, int mi, int s) {
    return std::pair<uint16_t, uint16_t>((y - 1980) << 9 | mo << 5 | d, h << 11 | mi << 5 | s / 2);
  };
  const std::pair<uint16_t, uint16_t> cases[] = {
      packed(1980, 1, 1, 0, 0, 0),   packed(1994, 7, 15, 13, 45, 58), packed(2000, 2, 29, 23, 59, 58),
      packed(2024, 10, 27, 2, 30, 0), packed(2107, 12, 31, 23, 59, 58),
  };
  ASSERT_EQ(make_file("C:\\T.DAT", "t"), 0);
  for (auto [date, time] : cases) {
    int h = -1;
    ASSERT_EQ(pc::dos_open("C:\\T.DAT", pc::OPEN_READ, h), 0);
    ASSERT_EQ(pc::dos_set_file_time(h, date, time), 0);
    uint16_t d = 0, t = 0;
    ASSERT_EQ(pc::dos_get_file_time(h, d, t), 0);
    pc::dos_close(h);
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
    EXPECT_EQ(probe({"time", "C:\\T.DAT"}), "time 0 " + std::to_string(date) + " " + std::to_string(time) + "\n");
  }
  // The host sees the same local time.
  struct stat st {};
  ASSERT_EQ(stat((c + "/T.DAT").c_str(), &st), 0);
  struct tm local {};
  localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(local.tm_year, 207);
  EXPECT_EQ(local.tm_sec, 58);
}

TEST(DosTimeConversion, PackedTimesAndCalendarTime) {
  uint16_t date = 0, time = 0;
  pc::calendar_to_dos_time(0, date, time);  // 1970 is before DOS's first date
  EXPECT_EQ(date, (1 << 5) | 1);
  EXPECT_EQ(time, 0);
  int32_t now = pc::calendar_time();
  pc::calendar_to_dos_time(now, date, time);
  int32_t back = pc::dos_time_to_calendar(date, time);
  EXPECT_LE(now - back, 1);  // two-second steps
  EXPECT_GE(now - back, 0);
  pc::DosTime t{};
  pc::dos_get_time(t);
  EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute < 60 && t.second < 60 && t.hundredths < 100);
  pc::DosDate d{};
  pc::dos_get_date(d);
  EXPECT_GE(d.year, 2024);
  EXPECT_TRUE(d.weekday >= 0 && d.weekday < 7);
}

// Times converted one after the other, as a restore converts its files' times, each give the local
// time that the zone gives, also across changes of the zone's offset: to and from summer time, and
// one by half an hour in the middle of a local hour (Caracas, 2007), met going forward and back.
TEST(DosTimeConversion, ClusteredTimesAcrossAChangeOfOffset) {
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  auto expected = [](time_t when) {
    struct tm t {};
    localtime_r(&when, &t);
    return std::pair<uint16_t, uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday,
                                         (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  };
  const std::pair<const char*, time_t> changes[] = {
      {"Europe/Berlin", 1616893200}, {"Europe/Berlin", 1635642000}, {"America/Caracas", 1197183600}};
  for (const auto& [name, change] : changes) {
    setenv("TZ", name, 1);
    tzset();
    for (int step : {599, -599}) {
      for (int i = 0; i < 36; ++i) {
        const time_t when = change + (step > 0 ? -3 * 3600 : 3 * 3600) + i * step;
        uint16_t date = 0, time = 0;
        pc::calendar_to_dos_time(static_cast<int32_t>(when), date, time);
        EXPECT_EQ(std::make_pair(date, time), expected(when)) << name << " " << when;
      }
    }
  }
  if (zone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace

// Packed local times around the zone's changes (a missing hour in spring, a doubled one in
// autumn) and with minutes and seconds beyond their range mean what mktime makes of them.
TEST(DosTimeConversion, PackedTimesAcrossTheZonesChanges) {
  const char* saved = std::getenv("TZ");
  std::string before = saved ? saved : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const uint16_t days[] = {(44 << 9) | (3 << 5) | 31, (44 << 9) | (10 << 5) | 27, (44 << 9) | (10 << 5) | 26,
                           (44 << 9) | (6 << 5) | 15};
  int checked = 0;
  for (uint16_t date : days)
    for (int hour = 0; hour < 26; ++hour)
      for (int minute : {0, 1, 30, 59, 63})
        for (int half : {0, 17, 29, 31}) {
          const uint16_t time = static_cast<uint16_t>(hour << 11 | minute << 5 | half);
          struct tm t {};
          t.tm_year = (date >> 9) + 80;
          t.tm_mon = ((date >> 5) & 15) - 1;
          t.tm_mday = date & 31;
          t.tm_hour = hour;
          t.tm_min = minute;
          t.tm_sec = half * 2;
          t.tm_isdst = -1;
          const time_t want = mktime(&t);
          EXPECT_EQ(pc::dos_time_to_calendar(date, time), want) << date << " " << hour << ":" << minute << ":" << half * 2;
          ++checked;
        }
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_GT(checked, 0);
}
