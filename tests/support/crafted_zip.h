// ZIP bundles built byte by byte, as no archiver makes them: names holding any byte (NUL
// included), chosen dates, sizes claimed without the data, a wrong CRC, and more members than
// the classic end record counts (its ZIP64 form is added then).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_zips {

// Builds a whole archive in memory as one string. crafted_zip() walks the members once, appending
// each local header and its data to one buffer and the matching directory entry to a second, then
// joins both with the end records. The le helpers write numbers low byte first, the order ZIP
// fields need. Data is stored uncompressed, and claimed_size and wrong_crc make the records
// disagree with it.
struct ZipMember {
  std::string name;
  std::string data;
  unsigned dos_date = (2001 - 1980) * 512 + 3 * 32 + 5;  // 5 March 2001
  unsigned dos_time = 14 * 2048 + 7 * 32 + 4;            // 14:07:08
  std::uint64_t claimed_size = 0;  // the sizes the directory gives, when not 0
  bool wrong_crc = false;
};

inline void le16(std::string& out, std::uint64_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void le32(std::string& out, std::uint64_t value) {
  le16(out, value & 0xFFFF);
  le16(out, (value >> 16) & 0xFFFF);
}
inline void le64(std::string& out, std::uint64_t value) {
  le32(out, value & 0xFFFFFFFF);
  le32(out, value >> 32);
}

// Stored members in this order.
inline std::string crafted_zip(const std::vector<ZipMember>& members) {
  std::string local;
  std::string central;
  for (const ZipMember& m : members) {
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
    // One flipped bit is enough: the local header and the directory get the same wrong value, so
    // they agree with each other but not with the data.
    if (m.wrong_crc) crc ^= 1;
    const std::uint64_t size = m.claimed_size != 0 ? m.claimed_size : m.data.size();
    // 0xFFFFFFFF in a 32-bit size field means that the size is in the ZIP64 extra field, so a size
    // of exactly that value needs the extra field too.
    const bool big = size >= 0xFFFFFFFFu;
    const std::uint64_t offset = local.size();
    std::string extra;
    if (big) {
      le16(extra, 1);
      le16(extra, 16);
      le64(extra, size);
      le64(extra, size);
    }
    local += std::string("PK\x03\x04", 4);
    for (unsigned word : {45u, 0u, 0u, m.dos_time, m.dos_date}) le16(local, word);
    le32(local, crc);
    // The local header keeps the true length; a claimed size shows up only in the directory.
    le32(local, m.data.size());
    le32(local, m.data.size());
    le16(local, m.name.size());
    le16(local, 0);
    local += m.name + m.data;
    central += std::string("PK\x01\x02", 4);
    for (unsigned word : {0x031Eu, 45u, 0u, 0u, m.dos_time, m.dos_date}) le16(central, word);
    le32(central, crc);
    le32(central, big ? 0xFFFFFFFFu : size);
    le32(central, big ? 0xFFFFFFFFu : size);
    for (std::uint64_t word : {std::uint64_t{m.name.size()}, std::uint64_t{extra.size()},
                               std::uint64_t{0}, std::uint64_t{0}, std::uint64_t{0}})
      le16(central, word);
    le32(central, 0100644ul << 16);
    le32(central, offset);
    central += m.name + extra;
  }
  const std::uint64_t count = members.size();
  std::string end;
  if (count > 0xFFFE) {
    const std::uint64_t record_at = local.size() + central.size();
    end += std::string("PK\x06\x06", 4);
    // The length of the record after this field: 2 + 2 + 4 + 4 + 4 * 8 = 44 bytes.
    le64(end, 44);
    le16(end, 45);
    le16(end, 45);
    le32(end, 0);
    le32(end, 0);
    le64(end, count);
    le64(end, count);
    le64(end, central.size());
    le64(end, local.size());
    end += std::string("PK\x06\x07", 4);
    le32(end, 0);
    le64(end, record_at);
    le32(end, 1);
  }
  end += std::string("PK\x05\x06", 4);
  le16(end, 0);
  le16(end, 0);
  le16(end, count > 0xFFFE ? 0xFFFF : count);
  le16(end, count > 0xFFFE ? 0xFFFF : count);
  le32(end, central.size());
  le32(end, local.size());
  le16(end, 0);
  return local + central + end;
}

}  // namespace test_zips
