// The information window: kind, name and size of the open file, and for a packet the product
// fields of its header with the product's name from the product code list.
#pragma once
#include <string>

#include "model/packet_header.h"

namespace satchel {

// The value texts of a packet's product fields, as the window shows them.
struct PacketInfo {
  std::string type;        // "Type 2+ (FSC-0048)" or "Type 2 (FSC-0039)"
  std::string product;     // "%04hX, '%s'": code and name
  std::string revision;    // "major.minor"
  std::string capability;  // the validation copy with its bytes swapped back
  std::string check;       // "Ok" or "%04hX - Error!"
  std::string data;        // the 4 product bytes as a number, and as text when printable
};

PacketInfo packet_info(const PacketHeader& header, const std::string& product_list_path);

// "1.234.567b".
std::string file_size_text(unsigned long long size);

// The open file: the packet, or the current stored message's file.
std::string info_path();

// Shows the window for the open file at `path` and waits for a key. 0.
int show_file_info(const std::string& path);

}  // namespace satchel
