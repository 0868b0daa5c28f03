// A test fixture that loads packets built in the test and records what would be shown.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/config.h"
#include "base/program_state.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "packet_builder.h"
#include "recording_prompts.h"
#include "screen/open_file.h"
#include "startup/browse_loop.h"
#include "temp_dir.h"

class PacketFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    satchel::load_defaults(satchel::live_config());
    satchel::program_state() = satchel::ProgramState{};
    satchel::collection().kind = satchel::FileKind::kOther;
    satchel::collection().header_changed = false;
    satchel::reset_file_state();
  }
  void TearDown() override {
    satchel::close_message_file(satchel::collection());
    satchel::reset_file_state();
    satchel::load_defaults(satchel::live_config());
    satchel::program_state() = satchel::ProgramState{};
    satchel::collection().kind = satchel::FileKind::kOther;
    satchel::collection().header_changed = false;
  }

  // Writes the bytes as a packet file and reads it.
  int load(const std::string& bytes, const std::string& name = "test.pkt") {
    path = dir.file(name);
    test_files::write_file(path, bytes);
    satchel::ReadOptions options = satchel::configured_read_options();
    options.split_scan_size = split_scan_size;
    options.split_scan_waits = split_scan_waits;
    return satchel::read_packet(satchel::collection(), path, options);
  }
  int load(const test_packets::PacketPlan& plan) { return load(test_packets::build_packet(plan)); }

  // The loaded messages in list order.
  std::vector<satchel::Message*> messages() const {
    const satchel::MessageOrder order = satchel::message_order(satchel::collection());
    return {order.begin(), order.end()};
  }
  std::string structure_error(const std::string& problem) const {
    return "Error structure in '" + path + "'\n" + problem +
           " Rest of packet ignored.\nAlt-R in the list or satchel --salvage reads past the "
           "damage.";
  }

  test_files::TempDir dir;
  test_prompts::RecordingPrompts prompts;
  std::string path;
  // How load() splits the reading of a packet between two threads (read_options.h).
  long split_scan_size = satchel::kSplitScanSize;
  bool split_scan_waits = false;
};

// zone:net/node.point@domain of an address, for comparing with the text a test expects.
inline std::string address_text(const FidoAddress& address) {
  char buffer[64];
  return FIDOADDR2STR(&address, buffer);
}

// s in single quotes for the shell, an embedded ' written as '\''.
inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A crashmail system over directories in, out, tmp, netmail and bad of one directory (and
// echo when it has an echo area): its address, the node it knows with that node's packet
// password, the echo area's tag (empty: none, else exported to the node), and whether every
// netmail is routed through the node.
struct CrashmailSystem {
  std::string aka;
  std::string node;
  std::string node_password;
  std::string echo_area;
  bool route_to_node = false;
};

// Writes `dir`/crashmail.prefs for `system` and runs crashmail on it with `command` (TOSS,
// SCAN ...); the shell's exit status.
inline int run_crashmail(const std::string& d, const CrashmailSystem& system,
                         const std::string& command) {
  std::ofstream config(d + "/crashmail.prefs");
  config << "SYSOP \"Sysop\"\nLOGFILE \"" << d << "/crashmail.log\"\nLOGLEVEL 1\n"
         << "INBOUND \"" << d << "/in\"\nOUTBOUND \"" << d << "/out\"\n"
         << "TEMPDIR \"" << d << "/tmp\"\nCREATEPKTDIR \"" << d << "/tmp\"\n"
         << "PACKETDIR \"" << d << "/out\"\nSTATSFILE \"" << d << "/crashmail.stats\"\n"
         << "DUPEFILE \"" << d << "/dupes\" 200\nDUPEMODE IGNORE\n"
         << "AKA " << system.aka << "\n"
         << "NODE " << system.node << " \"\" \"" << system.node_password << "\"\n";
  if (system.route_to_node)
    config << "ROUTE \"*\" \"" << system.node << "\" " << system.aka << "\n";
  config << "NETMAIL \"NETMAIL\" " << system.aka << " MSG \"" << d << "/netmail\"\n"
         << "AREA \"BAD\" " << system.aka << " MSG \"" << d << "/bad\"\n";
  if (!system.echo_area.empty())
    config << "AREA \"" << system.echo_area << "\" " << system.aka << " MSG \"" << d
           << "/echo\"\nEXPORT " << system.node << "\n";
  config.close();
  const std::string line = "crashmail SETTINGS " + shell_quote(d + "/crashmail.prefs") + " " +
                           command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

// The shell command that has crashwrite write one packet into out_dir, its text taken from
// body_file; arguments are crashwrite's own (FROMNAME "..." and so on).
inline std::string crashwrite_command(const std::string& out_dir, const std::string& body_file,
                                      const std::string& arguments) {
  return "crashwrite DIR " + shell_quote(out_dir) + " TEXT " + shell_quote(body_file) + " " +
         arguments + " >/dev/null 2>&1";
}
