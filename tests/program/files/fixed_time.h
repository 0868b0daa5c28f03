// The one modification time the file browser tests give their files: 5 March 2001,
// 14:07:09 UTC, shown as "05-03-01  14:07:09" where the zone is UTC.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace test_files {

inline void set_fixed_time(const std::string& path) {
  struct tm when {};
  when.tm_year = 101;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_sec = 9;
  const timespec times[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
  // A symbolic link gets the time itself, not what it leads to.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace test_files
