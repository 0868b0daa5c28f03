// Writes the binary product code list "ftscprod.fe" from the published text list.
//
// Text list: one product a line, "code,name,platform,kind,author,address", the code in
// hexadecimal; lines that do not start with a code are skipped. Binary list: 2 bytes (the
// record count, little-endian; readers skip them), then per product a record
// [length L, this byte included][code, 2 bytes little-endian][name, NUL-terminated], and a
// final length byte 0. A name too long for the largest record (255 bytes) is cut to fit.
//
//   make_product_list <text list> <binary list>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxRecord = 255;
constexpr std::size_t kRecordFixed = 3;  // length byte and code

bool parse_code(const std::string& text, unsigned& code) {
  if (text.empty() || text.size() > 4) return false;
  code = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else
      return false;
    code = code * 16 + digit;
  }
  return true;
}

void append_record(std::vector<unsigned char>& out, unsigned code, std::string name) {
  if (name.size() + 1 > kMaxRecord - kRecordFixed) name.resize(kMaxRecord - kRecordFixed - 1);
  out.push_back(static_cast<unsigned char>(kRecordFixed + name.size() + 1));
  out.push_back(static_cast<unsigned char>(code & 0xFF));
  out.push_back(static_cast<unsigned char>(code >> 8));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_product_list <text list> <binary list>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_product_list: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> out(2, 0);
  unsigned count = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t comma = line.find(',');
    unsigned code = 0;
    if (comma == std::string::npos || !parse_code(line.substr(0, comma), code)) continue;
    const std::size_t end = line.find(',', comma + 1);
    append_record(out, code,
                  line.substr(comma + 1, end == std::string::npos ? end : end - comma - 1));
    ++count;
  }
  out[0] = static_cast<unsigned char>(count & 0xFF);
  out[1] = static_cast<unsigned char>((count >> 8) & 0xFF);
  out.push_back(0);

  // Written under a temporary name and renamed, so an interrupted build leaves no half list.
  const std::string temp = std::string(argv[2]) + ".new";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  bool ok = file != nullptr && std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "make_product_list: cannot write %s\n", argv[2]);
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
