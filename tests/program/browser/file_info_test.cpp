/*
 * Checks the strings that packet_info, packet_date_text and file_size_text produce for display.
 * Header cases start from the packet builder's defaults, change a few fields and go through
 * header_of, which turns them into the raw bytes the code under test reads. Product names come
 * from a small list file written to a temporary folder.
 */
#include "browser/file_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "packet_builder.h"
#include "temp_dir.h"

namespace {

using satchel::PacketHeader;
using test_packets::HeaderFields;

PacketHeader header_of(const HeaderFields& fields) {
  test_packets::PacketPlan plan;
  plan.header = fields;
  const std::string bytes = test_packets::build_packet(plan);
  PacketHeader header;
  std::memcpy(header.bytes.data(), bytes.data(), header.bytes.size());
  return header;
}

TEST(FileInfo, PacketFieldsAsShown) {
  test_files::TempDir dir;
  const std::string list = dir.file("ftscprod.fe");
  // The explicit length keeps the zero bytes: without it the string would end at the second byte.
  test_files::write_file(list, std::string("\x01\x00\x08\x34\x12Tool\0\0", 10));

  HeaderFields plain;  // capability 0x0001 with its copy 0x0100
  plain.product_low = 0x34;
  plain.product_high = 0x12;
  plain.revision_major = 3;
  plain.revision_minor = 21;
  const satchel::PacketInfo ok = satchel::packet_info(header_of(plain), list);
  EXPECT_EQ("Type 2+ (FSC-0048)", ok.type);
  EXPECT_EQ("1234, 'Tool'", ok.product);
  EXPECT_EQ("3.21", ok.revision);
  EXPECT_EQ("0001", ok.capability);
  EXPECT_EQ("Ok", ok.check);
  EXPECT_EQ("00000000", ok.data);

  HeaderFields broken;
  broken.capability_copy = 0;
  broken.orig_zone_copy = 0;  // the copies differ and the net is a plain one: type 2
  broken.product_data = "ABCD";
  const satchel::PacketInfo bad = satchel::packet_info(header_of(broken), list);
  EXPECT_EQ("Type 2 (FSC-0039)", bad.type);
  EXPECT_EQ("00FE, 'Unknown'", bad.product);
  // Only the copy was altered, yet the capability word itself is shown as 0000 when the two
  // disagree.
  EXPECT_EQ("0000", bad.capability);
  EXPECT_EQ("0000 - Error!", bad.check);
  EXPECT_EQ("44434241, 'ABCD'", bad.data);

  HeaderFields zeros;  // all zones 0: the copies are equal
  zeros.orig_zone = zeros.dest_zone = 0;
  // Split in two because "\x01D" would be read as the single escape 0x1D. The control byte also
  // leaves the data without its quoted text form below.
  zeros.product_data = std::string(
      "AB\x01"
      "D",
      4);
  const satchel::PacketInfo zero = satchel::packet_info(header_of(zeros), dir.file("none.fe"));
  EXPECT_EQ("Type 2+ (FSC-0048)", zero.type);
  EXPECT_EQ("00FE, 'file 'ftscprod.fe' not found'", zero.product);
  EXPECT_EQ("44014241", zero.data);

  HeaderFields point;  // a point in the old form: net 0xFFFF, zone copies differing
  point.orig_net = 0xFFFF;
  point.orig_zone_copy = 9;
  EXPECT_EQ("Type 2+ (FSC-0048)", satchel::packet_info(header_of(point), list).type);
}

TEST(FileInfo, DateTextStaysBoundedForAnyWords) {
  HeaderFields twelve;
  twelve.month = 12;
  twelve.day = 5;
  // Months count from 0 and wrap at twelve: 12 % 12 = 0 gives Jan, and 65535 % 12 = 3 gives Apr
  // below.
  EXPECT_EQ(" 5 Jan 2026  07:30:05", satchel::packet_date_text(header_of(twelve)));
  HeaderFields wild;
  wild.day = wild.month = wild.year = wild.hour = wild.minute = wild.second = 65535;
  EXPECT_EQ("65535 Apr 65535  65535:65535:65535", satchel::packet_date_text(header_of(wild)));
}

TEST(FileInfo, SizeIsGroupedInThrees) {
  EXPECT_EQ("1.234.567b", satchel::file_size_text(1234567));
  EXPECT_EQ("60b", satchel::file_size_text(60));
}

}  // namespace
