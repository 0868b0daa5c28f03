// The large packet of the benchmarks: about 100 MB of realistic echomail, written to a
// temporary directory that goes with the object. The same bytes every run.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace bench_packets {

// Builds a packet file in three parts: a 58-byte header, packed messages one after another, and a
// closing zero word. One generator state is threaded by reference through every helper, so adding,
// removing or reordering a draw changes all the bytes that follow. The object's constructor writes
// the file and its destructor removes the directory.
inline constexpr size_t kTargetBytes = 100u << 20;

// Low byte first whatever the host's byte order: 5020 (0x139C) goes out as 9C 13.
inline void put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// A cheap, repeatable pseudo-random sequence.
inline uint32_t next_random(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // The low bits of such a sequence repeat with short periods, so they are dropped; the result is
  // below 2^24.
  return state >> 8;
}

inline const char* const kWords[] = {"the",   "packet", "mailer", "node",    "echo",  "tosser",
                              "point", "sysop",  "zone",   "message", "about", "really",
                              "with",  "that",   "config", "modem",   "line",  "thanks"};

// Whole words are added until `length` is reached, so the result can run up to 7 characters over:
// 19 characters, a space and "message" make 27 for a length of 20.
inline std::string sentence(uint32_t& state, size_t length) {
  std::string out;
  while (out.size() < length) {
    if (!out.empty()) out += ' ';
    out += kWords[next_random(state) % (sizeof kWords / sizeof kWords[0])];
  }
  return out;
}

inline std::string packed_message(uint32_t& state, unsigned n) {
  std::string m;
  put16(m, 2);
  put16(m, static_cast<uint16_t>(n % 900 + 1));
  put16(m, 1);
  put16(m, 5020);
  put16(m, 5020);
  put16(m, 0);
  put16(m, 0);
  std::string date = "16 Dec 26  07:30:05";
  // The text is 19 characters long; the resize adds the nul that fills the 20-byte field.
  date.resize(20, '\0');
  m += date;
  m += "All";
  m.push_back('\0');
  m += "Sysop " + std::to_string(n % 977);
  m.push_back('\0');
  m += "Re: " + sentence(state, 20 + next_random(state) % 30);
  m.push_back('\0');

  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", next_random(state));
  std::string t = "AREA:FIDO.TECH." + std::to_string(n % 20) + "\r";
  t += "\x01MSGID: 2:5020/" + std::to_string(n % 900 + 1) + " " + hex + "\r";
  t += "\x01REPLY: 2:5020/77 1a2b3c4d\r\x01PID: Satchel 0.24\r\x01TZUTC: 0300\r";
  // The literal is split because C is a hex digit: unsplit, the escape would run on and swallow
  // it.
  t += "\x01"
       "CHRS: CP866 2\rHello All!\r\r";
  for (unsigned q = next_random(state) % 4; q > 0; --q)
    t += " JD> " + sentence(state, 50 + next_random(state) % 20) + "\r";
  t += "\r";
  for (unsigned b = 1 + next_random(state) % 4; b > 0; --b)
    t += sentence(state, 55 + next_random(state) % 20) + "\r";
  t += "\r--- Satchel 0.24\r * Origin: A station somewhere in the world (2:5020/" +
       std::to_string(n % 900 + 1) + ")\r";
  t += "SEEN-BY: 5020/1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23\r";
  t += "SEEN-BY: 5030/1 2 3 4 5 6 7 8 9 10\r\x01PATH: 5020/1 5030/1\r";
  m += t;
  m.push_back('\0');
  return m;
}

struct BenchPacket {
  std::string directory;
  std::string path;
  size_t size = 0;
  unsigned messages = 0;

  // About kTargetBytes of messages, or exactly `count` messages when it is not 0.
  explicit BenchPacket(unsigned count = 0) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/satchel-bench-XXXXXX";
    directory = mkdtemp(pattern);
    path = directory + "/big.pkt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string header(58, '\0');
    header[18] = 2;
    std::fwrite(header.data(), 1, header.size(), file);
    size = header.size();
    uint32_t state = 12345;
    std::string batch;
    // With no count the loop stops after the message that reaches the target, so the file ends
    // slightly above it. Messages are numbered from 0.
    while (count != 0 ? messages < count : size < kTargetBytes) {
      std::string m = packed_message(state, messages++);
      size += m.size();
      batch += m;
      if (batch.size() > (1u << 20)) {
        std::fwrite(batch.data(), 1, batch.size(), file);
        batch.clear();
      }
    }
    // A zero word stands where the next message's leading 2 would be. It joins whatever is left in
    // the batch, so the last write is never empty.
    batch += std::string(2, '\0');
    size += 2;
    std::fwrite(batch.data(), 1, batch.size(), file);
    std::fclose(file);
  }
  ~BenchPacket() { std::filesystem::remove_all(directory); }
};

}  // namespace bench_packets
