// File kinds by extension and first bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bramble.h"
#include "test_paths.h"

namespace {

std::string write_temp(const std::string& name, const std::string& bytes) {
  std::string dir = ::testing::TempDir();
  std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

std::string packet_head(std::size_t size, unsigned char type_low) {
  std::string s(size, '\0');
  s[18] = static_cast<char>(type_low);
  return s;
}

struct KindCase {
  const char* name;
  std::string bytes;
  int kind;
};

TEST(FileKind, ByNameAndFirstBytes) {
  const KindCase cases[] = {
      {"a.zip", std::string("PK\x03\x04", 4) + std::string(40, 'x'), 3},
      {"b.zip", std::string("PK\x01\x02", 4), 3},
      {"c.zip", std::string("PK\x05\x06", 4), 3},
      {"d.bin", std::string("PK\x07\x08", 4), 0},
      {"e.arj", std::string("\x60\xEA", 2) + "rest", 4},
      {"f.lzh", std::string("xx-lh5-", 7), 5},
      {"g.lzh", std::string("xx-lhX-", 7), 5},  // byte 5 is not looked at
      {"h.rar", std::string("Rar!\x1a\x07\x00", 7), 6},
      {"i.pkt", packet_head(60, 2), 2},
      {"j.pkt", packet_head(59, 2), 0},  // too short for a packet header
      {"k.pkt", packet_head(60, 3), 0},
      {"l.txt", "hello, world", 0},
      {"m.txt", "", 0},
      // The stored-message extension wins over the contents.
      {"n.MSG", std::string("PK\x03\x04", 4), 1},
  };
  for (const auto& c : cases) {
    std::string path = write_temp(c.name, c.bytes);
    int32_t kind = -1;
    EXPECT_EQ(FGETFILETYPE(path.c_str(), &kind), 0) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    unlink(path.c_str());
  }
}

TEST(FileKind, MissingFile) {
  int32_t kind = -1;
  EXPECT_EQ(FGETFILETYPE("/nonexistent/file.pkt", &kind), 110);
  EXPECT_EQ(kind, 0);
  // A stored message is judged by name alone, so it need not exist.
  EXPECT_EQ(FGETFILETYPE("/nonexistent/1.msg", &kind), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(FGETFILETYPE("/nonexistent/file.pkt", nullptr), 110);
}

// A FIFO is refused without being opened (an open would wait for a writer), under any name.
TEST(FileKind, FifoIsRefusedWithoutWaiting) {
  for (const char* name : {"fifo.pkt", "fifo.MSG"}) {
    std::string path = ::testing::TempDir() + "/" + name;
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << name;
    int32_t kind = -1;
    EXPECT_EQ(FGETFILETYPE(path.c_str(), &kind), 110) << name;
    EXPECT_EQ(kind, 0) << name;
    unlink(path.c_str());
  }
}

TEST(FileKind, RealBundleAndPacket) {
  const char* names[] = {"00000001.we0", "0d73f767.pkt"};
  const int kinds[] = {3, 2};
  for (int i = 0; i < 2; ++i) {
    std::string path = test_paths::fixture(names[i]);
    if (path.empty()) GTEST_SKIP() << "no shared fixtures";
    int32_t kind = -1;
    EXPECT_EQ(FGETFILETYPE(path.c_str(), &kind), 0);
    EXPECT_EQ(kind, kinds[i]) << names[i];
  }
}

}  // namespace
