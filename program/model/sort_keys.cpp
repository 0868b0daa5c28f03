// Sorting by keys worked out once per item.
#include "model/sort_keys.h"

#include <algorithm>
#include <cstring>

namespace satchel {

namespace {

constexpr std::size_t kHeadBytes = 8;

// An item's key as the sort moves it: its first 8 bytes as a number (so that most pairs are
// told apart without reading the key bytes) and where the rest lies.
struct SortRecord {
  std::uint64_t head = 0;  // the first bytes, most significant first, zeros past the end
  std::size_t start = 0;
  std::uint32_t length = 0;
  std::uint32_t item = 0;
};

std::uint64_t head_of(const unsigned char* key, std::size_t length) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kHeadBytes; ++i) head = head << 8 | (i < length ? key[i] : 0);
  return head;
}

unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

void SortKeys::reserve(std::size_t items, std::size_t bytes_per_key) {
  starts_.reserve(items);
  bytes_.reserve(items * bytes_per_key);
}

void SortKeys::next_item() {
  starts_.push_back(bytes_.size());
}

void SortKeys::add_byte(std::uint8_t value) {
  bytes_.push_back(value);
}

void SortKeys::add_number(std::int64_t value) {
  // Most significant byte first, the sign bit flipped: the bytes then compare as the numbers.
  const std::uint64_t bits = static_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63);
  for (int shift = 56; shift >= 0; shift -= 8)
    bytes_.push_back(static_cast<unsigned char>(bits >> shift));
}

void SortKeys::add_folded_text(std::string_view text, std::size_t limit) {
  const std::size_t n = std::min(limit, text.size());
  for (std::size_t i = 0; i < n && text[i] != '\0'; ++i)
    bytes_.push_back(fold(static_cast<unsigned char>(text[i])));
  bytes_.push_back(0);
}

void SortKeys::add_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i)
    bytes_.push_back(static_cast<unsigned char>(text[i]));
  bytes_.push_back(0);
}

BlockVector<std::uint32_t> SortKeys::sorted_items() const {
  BlockVector<SortRecord> records(starts_.size());
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    SortRecord& r = records[i];
    r.start = starts_[i];
    r.length = static_cast<std::uint32_t>(
        (i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size()) - r.start);
    r.head = head_of(bytes_.data() + r.start, r.length);
    r.item = static_cast<std::uint32_t>(i);
  }
  const unsigned char* bytes = bytes_.data();
  // Equal keys fall back on the item number, which makes the in-place sort stable without the
  // buffer a merging sort would take.
  std::sort(records.begin(), records.end(), [bytes](const SortRecord& a, const SortRecord& b) {
    if (a.head != b.head) return a.head < b.head;
    // The first bytes agree (a key of up to 8 bytes then begins the other): the rest decides,
    // then the length, then the item number.
    const std::size_t common = std::min(a.length, b.length);
    if (common > kHeadBytes) {
      const int order = std::memcmp(bytes + a.start + kHeadBytes, bytes + b.start + kHeadBytes,
                                    common - kHeadBytes);
      if (order != 0) return order < 0;
    }
    if (a.length != b.length) return a.length < b.length;
    return a.item < b.item;
  });
  BlockVector<std::uint32_t> items;
  items.reserve(records.size());
  for (const SortRecord& r : records) items.push_back(r.item);
  return items;
}

}  // namespace satchel
