// Thousands of random damages of generated packets, read past the damage as Alt-R and
// --salvage read them: no message of the plain read is lost, no junk is written as a message,
// no cut or shifted message counts as sound, and crashmail tosses every new packet with
// nothing in the bad area. The figures go to the test's output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "model/packet_salvage.h"
#include "packet_fixture.h"
#include "screen/open_file.h"

using namespace satchel;

namespace {

constexpr int kPackets = 3000;
constexpr int kPacketsPerToss = 500;

enum Damage { kFlip, kZeros, kInsert, kDelete, kCut, kJunkInDate, kDamageKinds };
const char* const kDamageNames[] = {"flipped bytes", "zeroed block", "inserted junk",
                                    "deleted bytes", "cut off",      "junk in a date"};

struct Span {
  std::size_t from;
  std::size_t to;
  bool touched;  // the damage lies inside it (or cut it off): it cannot come back sound
};

struct Damaged {
  Damage kind;
  std::string bytes;
  std::vector<Span> originals;  // where each original message lies in the damaged bytes
  std::size_t junk_from = 0;    // inserted bytes, which hold no message
  std::size_t junk_to = 0;
  std::size_t at = 0;  // where the damage begins
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string word(int least, int most) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    for (int i = least + below(most - least + 1); i > 0; --i) out += kLetters[below(52)];
    return out;
  }

  std::string junk(int size, bool printable) {
    std::string out;
    for (int i = 0; i < size; ++i)
      out += static_cast<char>(printable ? 0x20 + below(0x5F) : below(256));
    return out;
  }

  // From 21:1/2 to 21:1/1: echomail in TEST, or netmail to 21:1/1.
  std::string packet(std::vector<std::size_t>& sizes) {
    test_packets::HeaderFields header;
    header.orig_zone = header.dest_zone = 21;
    header.orig_net = header.dest_net = 1;
    header.orig_node = 2;
    header.dest_node = 1;
    std::string out = test_packets::header_bytes(header);
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int n = 3 + below(4); n > 0; --n) {
      test_packets::MessageFields m;
      m.orig_net = m.dest_net = 1;
      m.orig_node = 2;
      m.dest_node = 1;
      m.attributes = below(2) != 0 ? 0x0100 : 0;
      char date[64];
      std::snprintf(date, sizeof date, "%02d %s %02d  %02d:%02d:%02d", 1 + below(28),
                    kMonths[below(12)], below(100), below(24), below(60), below(60));
      m.date = date;
      m.to = word(2, 30);
      m.from = word(2, 25) + " " + word(2, 9);
      m.subject = word(1, 60);
      std::vector<std::string> body;
      for (int lines = 1 + below(6); lines > 0; --lines) body.push_back(word(0, 70));
      const std::string msgid = "21:1/2 " + std::to_string(++serial_);
      if (below(3) != 0) {
        m.text = test_packets::echomail_text("TEST", msgid, body, "21:1/2");
      } else {
        m.to = "Sysop";
        std::vector<std::string> lines = {"\x01INTL 21:1/1 21:1/2", "\x01MSGID: " + msgid};
        lines.insert(lines.end(), body.begin(), body.end());
        m.text = test_packets::text_of(lines);
      }
      const std::string bytes = test_packets::message_bytes(m);
      sizes.push_back(bytes.size());
      out += bytes;
    }
    return out + std::string(2, '\0');
  }

  Damaged damage(const std::string& packet, const std::vector<std::size_t>& sizes) {
    Damaged d;
    d.kind = static_cast<Damage>(below(kDamageKinds));
    d.bytes = packet;
    std::size_t at = 58;
    for (std::size_t size : sizes) {
      d.originals.push_back({at, at + size, false});
      at += size;
    }
    const std::size_t body = packet.size() - 58;
    std::size_t p = 58 + static_cast<std::size_t>(below(static_cast<int>(body)));
    const std::size_t n = 1 + static_cast<std::size_t>(below(40));
    d.at = p;
    auto touch = [&](std::size_t from, std::size_t to) {
      for (Span& s : d.originals)
        if (from < s.to && to > s.from) s.touched = true;
    };
    switch (d.kind) {
      case kFlip:
        for (int flips = 1 + below(3); flips > 0; --flips) {
          const std::size_t q = 58 + static_cast<std::size_t>(below(static_cast<int>(body)));
          d.bytes[q] = static_cast<char>(below(256));
          touch(q, q + 1);
        }
        break;
      case kZeros: {
        const std::size_t end = std::min(d.bytes.size(), p + n);
        std::fill(d.bytes.begin() + static_cast<long>(p), d.bytes.begin() + static_cast<long>(end),
                  '\0');
        touch(p, end);
        break;
      }
      case kJunkInDate: {
        const Span& s =
            d.originals[static_cast<std::size_t>(below(static_cast<int>(sizes.size())))];
        p = s.from + 14 + static_cast<std::size_t>(below(20));
        insert(d, p, junk(15, true));
        break;
      }
      case kInsert:
        insert(d, p, junk(static_cast<int>(n), below(2) != 0));
        break;
      case kDelete: {
        const std::size_t end = std::min(d.bytes.size(), p + n);
        d.bytes.erase(p, end - p);
        for (Span& s : d.originals) {
          if (s.to <= p) continue;
          if (s.from >= end) {
            s.from -= end - p;
            s.to -= end - p;
            continue;
          }
          s.touched = true;
          s.from = std::min(s.from, p);
          s.to = std::max(p, s.to > end ? s.to - (end - p) : p);
        }
        break;
      }
      case kCut:
        d.bytes.resize(p);
        for (Span& s : d.originals) {
          if (s.to > p) s.touched = true;
          s.to = std::min(s.to, p);
          s.from = std::min(s.from, p);
        }
        break;
      default:
        break;
    }
    return d;
  }

 private:
  void insert(Damaged& d, std::size_t p, const std::string& bytes) {
    d.bytes.insert(p, bytes);
    d.junk_from = p;
    d.junk_to = p + bytes.size();
    for (Span& s : d.originals) {
      if (s.to <= p) continue;
      if (s.from >= p) {
        s.from += bytes.size();
        s.to += bytes.size();
      } else {
        s.touched = true;
        s.to += bytes.size();
      }
    }
  }

  std::mt19937 rng_;
  unsigned serial_ = 0;
};

struct Figures {
  int packets[kDamageKinds] = {};
  long original = 0;         // messages generated
  long plain = 0;            // messages the plain read took from the damaged packets
  long plain_lost = 0;       // ... that the salvage reader did not take as they stand
  long sound = 0;            // messages the salvage reader took as sound
  long recovered = 0;        // ... and as recovered
  long sound_wrong = 0;      // sound ones that are not an original from start to end
  long junk = 0;             // messages taken that hold no byte of any original message
  long untouched = 0;        // originals the damage did not touch
  long untouched_sound = 0;  // ... that came back sound
  long written = 0;          // messages in the new packets
  long short_dates = 0;      // new packets left out of the toss: a sound message's date is short
  long to_toss = 0;          // messages in the new packets tossed
  long tossed = 0;           // messages crashmail read from them
  long bad_packets = 0;      // new packets crashmail refused
  long bad_messages = 0;     // messages crashmail put into the bad area
};

class SalvageDamage : public PacketFixture {
 protected:
  // Writes crashmail's settings for a system 21:1/1 that takes echomail in TEST (and any other
  // area, added on the fly) from 21:1/2 and routes foreign netmail to it; tosses `home`/in.
  void toss(const std::string& home, Figures& f) {
    for (const char* sub : {"/out", "/tmp", "/netmail", "/echo", "/bad", "/areas"})
      std::filesystem::create_directories(home + sub);
    {
      std::ofstream config(home + "/crashmail.prefs");
      config << "SYSOP \"Sysop\"\nLOGFILE \"" << home << "/crashmail.log\"\nLOGLEVEL 1\n"
             << "INBOUND \"" << home << "/in\"\nOUTBOUND \"" << home << "/out\"\n"
             << "TEMPDIR \"" << home << "/tmp\"\nCREATEPKTDIR \"" << home << "/tmp\"\n"
             << "PACKETDIR \"" << home << "/out\"\nSTATSFILE \"" << home << "/crashmail.stats\"\n"
             << "DUPEFILE \"" << home << "/dupes\" 200\nDUPEMODE IGNORE\n"
             << "AKA 21:1/1\nNODE 21:1/2 \"\" \"\" AUTOADD\n"
             << "ROUTE \"*\" \"21:1/2\" 21:1/1\n"
             << "NETMAIL \"NETMAIL\" 21:1/1 MSG \"" << home << "/netmail\"\n"
             << "AREA \"BAD\" 21:1/1 MSG \"" << home << "/bad\"\n"
             << "AREA \"DEFAULT\" 21:1/1 MSG \"" << home << "/areas/%a\"\n"
             << "AREA \"TEST\" 21:1/1 MSG \"" << home << "/echo\"\nEXPORT 21:1/2\n";
    }
    const std::string line =
        "crashmail SETTINGS " + shell_quote(home + "/crashmail.prefs") + " TOSS >/dev/null 2>&1";
    EXPECT_EQ(0, std::system(line.c_str()));
    for (const auto& entry : std::filesystem::directory_iterator(home + "/in"))
      f.bad_packets += entry.path().extension() == ".bad" ? 1 : 0;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/bad"))
      f.bad_messages += entry.path().extension() == ".msg" ? 1 : 0;
    std::ifstream log(home + "/crashmail.log");
    const std::regex read_count("Read messages: +([0-9]+)");
    for (std::string text; std::getline(log, text);) {
      std::smatch match;
      if (std::regex_search(text, match, read_count)) f.tossed += std::stol(match[1]);
    }
  }
};

TEST_F(SalvageDamage, RandomDamageLosesNothingThePlainReadTookAndTossesClean) {
  const bool crashmail = std::system("command -v crashmail >/dev/null") == 0;
  Generator g(43);
  Figures f;
  std::string home;
  for (int i = 0; i < kPackets; ++i) {
    if (i % kPacketsPerToss == 0) {
      if (crashmail && !home.empty()) toss(home, f);
      home = dir.file("toss-" + std::to_string(i));
      std::filesystem::create_directories(home + "/in");
    }
    std::vector<std::size_t> sizes;
    const std::string packet = g.packet(sizes);
    const Damaged d = g.damage(packet, sizes);
    SCOPED_TRACE(std::string(kDamageNames[d.kind]) + " at " + std::to_string(d.at) + ", packet " +
                 std::to_string(i));
    ++f.packets[d.kind];
    f.original += static_cast<long>(sizes.size());

    // The plain read.
    prompts.errors.clear();
    ASSERT_EQ(0, load(d.bytes));
    std::vector<std::pair<std::size_t, std::size_t>> plain;
    for (const Message* m = collection().head; m != nullptr; m = m->next)
      plain.push_back({static_cast<std::size_t>(m->location) - 2,
                       std::min(d.bytes.size(), static_cast<std::size_t>(m->text_offset) +
                                                    static_cast<std::size_t>(m->text_length) + 1)});
    close_message_file(collection());
    reset_file_state();
    f.plain += static_cast<long>(plain.size());

    SalvageFindings findings;
    ASSERT_EQ(0, find_salvage(d.bytes, findings));
    for (const auto& [from, to] : plain) {
      bool kept = false;
      for (const FoundMessage& m : findings.messages)
        kept = kept || (static_cast<std::size_t>(m.offset) == from &&
                        static_cast<std::size_t>(m.offset + m.length) == to);
      f.plain_lost += kept ? 0 : 1;
      EXPECT_TRUE(kept) << "plain message at " << from;
    }
    for (const Span& s : d.originals) f.untouched += s.touched ? 0 : 1;

    std::string out = d.bytes.substr(0, 58);
    for (const FoundMessage& m : findings.messages) {
      const std::size_t from = static_cast<std::size_t>(m.offset);
      const std::size_t to = from + static_cast<std::size_t>(m.length);
      // A sound message is an original from its start to its end, the damage (if any) out of
      // sight inside it: never one cut short or started elsewhere.
      bool holds_original = false, is_untouched = false, whole_place = false;
      for (const Span& s : d.originals) {
        holds_original = holds_original || (from < s.to && to > s.from);
        whole_place = whole_place || (s.from == from && s.to == to);
        if (!s.touched && s.from == from && s.to == to) is_untouched = true;
      }
      if (m.recovered) {
        ++f.recovered;
      } else {
        ++f.sound;
        if (!whole_place) {
          ++f.sound_wrong;
          std::string spans;
          for (const Span& s : d.originals)
            spans += " [" + std::to_string(s.from) + "," + std::to_string(s.to) + ")";
          ADD_FAILURE() << "sound message [" << from << "," << to << ") is no original:" << spans;
        }
      }
      if (is_untouched && !m.recovered) ++f.untouched_sound;
      const bool in_junk = from >= d.junk_from && to <= d.junk_to && d.junk_to > d.junk_from;
      if (!holds_original || in_junk) {
        ++f.junk;
        ADD_FAILURE() << "junk written as a message at " << from;
      }
      out += salvaged_message(d.bytes, m);
    }
    out += std::string(2, '\0');
    // crashmail reads a date up to its first NUL, and the names right after it: a sound
    // message whose date the damage cut short (a zeroed block, unseen) it cannot read.
    bool dates_of_19 = true;
    for (std::size_t at = 58; at + 34 <= out.size();) {
      dates_of_19 = dates_of_19 && out.find('\0', at + 14) == at + 33;
      std::size_t end = at + 34;
      for (int nuls = 0; nuls < 4 && end != std::string::npos; ++nuls)
        end = out.find('\0', end) + 1;
      at = end;
    }
    f.written += static_cast<long>(findings.messages.size());
    if (!dates_of_19) {
      ++f.short_dates;
    } else if (crashmail && !findings.messages.empty()) {
      f.to_toss += static_cast<long>(findings.messages.size());
      char name[16];
      std::snprintf(name, sizeof name, "%08x.pkt", static_cast<unsigned>(i));
      test_files::write_file(home + "/in/" + name, out);
    }
  }
  if (crashmail) toss(home, f);

  std::printf("Random damage of %d generated packets:", kPackets);
  for (int k = 0; k < kDamageKinds; ++k) std::printf(" %s %d,", kDamageNames[k], f.packets[k]);
  std::printf(
      "\n  messages: %ld generated, %ld taken by the plain read (%ld of them lost by salvage)\n"
      "  salvaged: %ld sound, %ld recovered; %ld sound but cut or shifted; %ld junk\n"
      "  untouched by the damage: %ld, of them %ld back as sound\n",
      f.original, f.plain, f.plain_lost, f.sound, f.recovered, f.sound_wrong, f.junk, f.untouched,
      f.untouched_sound);
  if (crashmail)
    std::printf(
        "  crashmail: %ld of %ld messages read, %ld packets refused, %ld in bad; %ld packets "
        "(of %ld messages written in all) left out for a date cut short\n",
        f.tossed, f.to_toss, f.bad_packets, f.bad_messages, f.short_dates, f.written);
  EXPECT_EQ(0, f.plain_lost);
  EXPECT_EQ(0, f.sound_wrong);
  EXPECT_EQ(0, f.junk);
  if (crashmail) {
    EXPECT_EQ(f.to_toss, f.tossed);
    EXPECT_EQ(0, f.bad_packets);
    EXPECT_EQ(0, f.bad_messages);
  }
}

}  // namespace
