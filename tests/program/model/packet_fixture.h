// A test fixture that loads packets built in the test and records what would be shown.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "packet_builder.h"
#include "recording_prompts.h"
#include "startup/browse_loop.h"
#include "startup/config.h"
#include "startup/program_state.h"
#include "temp_dir.h"

class PacketFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    satchel::load_defaults(satchel::live_config());
    satchel::program_state() = satchel::ProgramState{};
    satchel::reset_file_state();
  }
  void TearDown() override {
    satchel::close_message_file();
    satchel::reset_file_state();
    satchel::load_defaults(satchel::live_config());
    satchel::program_state() = satchel::ProgramState{};
  }

  // Writes the bytes as a packet file and reads it.
  int load(const std::string& bytes, const std::string& name = "test.pkt") {
    path = dir.file(name);
    test_files::write_file(path, bytes);
    return satchel::read_packet(path);
  }
  int load(const test_packets::PacketPlan& plan) { return load(test_packets::build_packet(plan)); }

  // The loaded messages in list order.
  std::vector<satchel::Message*> messages() const { return satchel::message_order(); }
  std::string structure_error(const std::string& problem) const {
    return "Error structure in '" + path + "'\n" + problem + " Rest of packet ignored.";
  }

  test_files::TempDir dir;
  test_prompts::RecordingPrompts prompts;
  std::string path;
};
