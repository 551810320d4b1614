#pragma once
// Test helpers for the archive writer: an independent parser of the bytes we write (ZIP64
// fields included), raw inflate, file-tree builders, a sink that fails after N bytes and one
// that keeps a multi-gigabyte archive without its runs of zeros.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zip/ZipWriter.h"

namespace zip_testing {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMarker32 = 0xFFFFFFFF;  // a 32-bit field whose value is in the ZIP64 field

// A multi-gigabyte archive in memory: every append that is not all zeros is kept at its offset;
// runs of zeros between them (the data of a sparse source) are only counted.
struct SparseBytes {
  std::map<uint64_t, Bytes> chunks;  // kept appends by archive offset
  uint64_t total = 0;                // bytes appended, kept or not

  uint64_t size() const { return total; }
  uint8_t at(uint64_t i) const {
    if (i >= total) throw std::out_of_range("beyond the archive");
    auto it = chunks.upper_bound(i);
    if (it == chunks.begin()) return 0;
    --it;
    return i - it->first < it->second.size() ? it->second[i - it->first] : 0;
  }
};

template <typename B>
uint8_t Byte(const B& b, uint64_t at) {
  return static_cast<uint8_t>(b.at(at));
}
template <typename B>
uint16_t U16(const B& b, uint64_t at) {
  return static_cast<uint16_t>(Byte(b, at) | (Byte(b, at + 1) << 8));
}
template <typename B>
uint32_t U32(const B& b, uint64_t at) {
  return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}
template <typename B>
uint64_t U64(const B& b, uint64_t at) {
  return U32(b, at) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}
template <typename B>
std::string Str(const B& b, uint64_t at, uint64_t n) {
  if (at + n > b.size()) throw std::out_of_range("string beyond the archive");
  std::string out(static_cast<size_t>(n), '\0');
  for (uint64_t i = 0; i < n; ++i) out[i] = static_cast<char>(Byte(b, at + i));
  return out;
}

// Little-endian bytes as they appear in a record.
inline std::string Le(uint64_t v, size_t width) {
  std::string out;
  for (size_t i = 0; i < width; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

// The fields of one header as found in the archive bytes.
struct Header {
  uint16_t madeBy = 0;     // central only
  uint16_t needed = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  std::string name;
  std::string extra;       // raw extra field bytes
  uint16_t commentLength = 0;  // central only
  uint16_t diskStart = 0;      // central only
  uint16_t internalAttributes = 0;  // central only
  uint32_t externalAttributes = 0;  // central only
  uint32_t localOffset = 0;         // central only
  // The values a reader takes: the 32-bit field, or for the marker the ZIP64 field's value.
  uint64_t fullCompressedSize = 0;
  uint64_t fullSize = 0;
  uint64_t fullLocalOffset = 0;     // central only
};

struct Entry {
  Header local;
  Header central;
  std::string data;  // the entry's data bytes as stored in the archive; not read beyond 64 MiB
};

struct Archive {
  std::vector<Entry> entries;
  uint64_t directorySize = 0;
  uint64_t directoryOffset = 0;
  bool zip64 = false;  // the ZIP64 end record and locator precede the end record
};

// The ZIP64 field's values for `marked` 32-bit fields that hold the marker. The field must be
// present exactly when a field is marked and hold nothing else.
inline std::vector<uint64_t> Zip64Values(const std::string& extra, size_t marked) {
  const Bytes b(extra.begin(), extra.end());
  std::optional<size_t> found;
  for (size_t at = 0; at < b.size(); at += 4 + U16(b, at + 2)) {
    if (U16(b, at) != 0x0001) continue;
    if (found) throw std::out_of_range("two ZIP64 fields");
    found = at;
  }
  if (!found) {
    if (marked > 0) throw std::out_of_range("a marked field without a ZIP64 field");
    return {};
  }
  if (U16(b, *found + 2) != 8 * marked) throw std::out_of_range("ZIP64 field of the wrong length");
  std::vector<uint64_t> values;
  for (size_t i = 0; i < marked; ++i) values.push_back(U64(b, *found + 4 + 8 * i));
  return values;
}

// Applies the ZIP64 field to the size fields (both, as a local header needs them) and, in a
// central header, the offset.
inline void ResolveZip64(Header& h, bool central) {
  const bool sizes = h.size == kMarker32 || h.compressedSize == kMarker32;
  if (!central && sizes && (h.size != kMarker32 || h.compressedSize != kMarker32))
    throw std::out_of_range("a local ZIP64 field needs both sizes");
  const bool offset = central && h.localOffset == kMarker32;
  const std::vector<uint64_t> v =
      Zip64Values(h.extra, (h.size == kMarker32) + (h.compressedSize == kMarker32) + offset);
  size_t i = 0;
  h.fullSize = h.size == kMarker32 ? v.at(i++) : h.size;
  h.fullCompressedSize = h.compressedSize == kMarker32 ? v.at(i++) : h.compressedSize;
  h.fullLocalOffset = offset ? v.at(i++) : h.localOffset;
}

// Whether a classic end record field holds the value, or the marker for a value it cannot.
inline bool ClassicFieldMatches(uint64_t field, uint64_t value, uint64_t marker) {
  return field == value || (field == marker && value >= marker);
}

// Parses an archive the way a reader would: end records, central directory, local headers.
// Throws std::out_of_range (caught by the test as a failure) on truncated or inconsistent input.
template <typename B>
Archive Parse(const B& b) {
  constexpr uint64_t kMaxData = 64 << 20;
  Archive a;
  if (b.size() < 22) throw std::out_of_range("shorter than an end record");
  const uint64_t end = b.size() - 22;
  if (U32(b, end) != 0x06054B50) throw std::out_of_range("no end record");
  uint64_t count = U16(b, end + 10);
  a.directorySize = U32(b, end + 12);
  a.directoryOffset = U32(b, end + 16);
  uint64_t directoryEnd = end;
  if (end >= 20 && U32(b, end - 20) == 0x07064B50) {
    const uint64_t z = U64(b, end - 12);
    if (U32(b, end - 16) != 0 || U32(b, end - 4) != 1) throw std::out_of_range("locator names another disk");
    if (z + 56 != end - 20 || U32(b, z) != 0x06064B50 || U64(b, z + 4) != 44)
      throw std::out_of_range("no ZIP64 end record right before its locator");
    if (U16(b, z + 14) != 45 || U32(b, z + 16) != 0 || U32(b, z + 20) != 0 || U64(b, z + 24) != U64(b, z + 32))
      throw std::out_of_range("ZIP64 end record fields");
    const uint64_t count64 = U64(b, z + 32), size64 = U64(b, z + 40), offset64 = U64(b, z + 48);
    if (!ClassicFieldMatches(count, count64, 0xFFFF) || !ClassicFieldMatches(a.directorySize, size64, kMarker32) ||
        !ClassicFieldMatches(a.directoryOffset, offset64, kMarker32))
      throw std::out_of_range("end record disagrees with the ZIP64 end record");
    a.zip64 = true;
    count = count64;
    a.directorySize = size64;
    a.directoryOffset = offset64;
    directoryEnd = z;
  }
  uint64_t at = a.directoryOffset;
  for (uint64_t i = 0; i < count; ++i) {
    if (U32(b, at) != 0x02014B50) throw std::out_of_range("no central header");
    Entry e;
    Header& c = e.central;
    c.madeBy = U16(b, at + 4);
    c.needed = U16(b, at + 6);
    c.flags = U16(b, at + 8);
    c.method = U16(b, at + 10);
    c.dosTime = U16(b, at + 12);
    c.dosDate = U16(b, at + 14);
    c.crc = U32(b, at + 16);
    c.compressedSize = U32(b, at + 20);
    c.size = U32(b, at + 24);
    const uint16_t n = U16(b, at + 28), x = U16(b, at + 30);
    c.commentLength = U16(b, at + 32);
    c.diskStart = U16(b, at + 34);
    c.internalAttributes = U16(b, at + 36);
    c.externalAttributes = U32(b, at + 38);
    c.localOffset = U32(b, at + 42);
    c.name = Str(b, at + 46, n);
    c.extra = Str(b, at + 46 + n, x);
    ResolveZip64(c, true);
    at += 46 + n + x + c.commentLength;

    const uint64_t lo = c.fullLocalOffset;
    if (U32(b, lo) != 0x04034B50) throw std::out_of_range("no local header");
    Header& l = e.local;
    l.needed = U16(b, lo + 4);
    l.flags = U16(b, lo + 6);
    l.method = U16(b, lo + 8);
    l.dosTime = U16(b, lo + 10);
    l.dosDate = U16(b, lo + 12);
    l.crc = U32(b, lo + 14);
    l.compressedSize = U32(b, lo + 18);
    l.size = U32(b, lo + 22);
    const uint16_t ln = U16(b, lo + 26), lx = U16(b, lo + 28);
    l.name = Str(b, lo + 30, ln);
    l.extra = Str(b, lo + 30 + ln, lx);
    ResolveZip64(l, false);
    const uint64_t dataOffset = lo + 30 + ln + lx;
    if (dataOffset + l.fullCompressedSize > a.directoryOffset) throw std::out_of_range("data runs into the directory");
    if (l.fullCompressedSize <= kMaxData) e.data = Str(b, dataOffset, l.fullCompressedSize);
    a.entries.push_back(std::move(e));
  }
  if (at != a.directoryOffset + a.directorySize || at != directoryEnd)
    throw std::out_of_range("central directory size does not match");
  return a;
}

inline std::optional<std::string> InflateRaw(const std::string& data) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  char buffer[65536];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  int result = Z_OK;
  while (result == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    result = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zs.avail_out);
    if (result == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  const bool complete = result == Z_STREAM_END && zs.avail_in == 0;
  inflateEnd(&zs);
  if (!complete) return std::nullopt;
  return out;
}

inline uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Sets the last-write and last-access times of a file, in seconds since 1970 (UTC).
inline void SetTimes(const std::filesystem::path& path, int64_t modified, int64_t accessed) {
  struct timespec times[2] = {{static_cast<time_t>(accessed), 0}, {static_cast<time_t>(modified), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Runs a shell command and returns its exit status and standard output.
inline std::pair<int, std::string> RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, out};
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return {::pclose(pipe), out};
}

// An in-memory archive whose writes fail once `limit` bytes (appended or patched) are spent;
// it can also refuse to commit.
class FailingSink : public IZipSink {
 public:
  struct State {
    Bytes bytes;               // the archive as written
    size_t written = 0;        // bytes accepted so far, appended or patched
    bool committed = false;    // Commit succeeded
    bool discarded = false;    // Discard was called
  };
  FailingSink(State& state, size_t limit, bool failCommit = false)
      : m_state(state), m_limit(limit), m_failCommit(failCommit) {}

  bool Append(const uint8_t* data, size_t size) override {
    if (!Spend(size)) return false;
    m_state.bytes.insert(m_state.bytes.end(), data, data + size);
    return true;
  }
  bool WriteAt(uint64_t offset, const uint8_t* data, size_t size) override {
    if (offset + size > m_state.bytes.size() || !Spend(size)) return false;
    std::copy(data, data + size, m_state.bytes.begin() + static_cast<long>(offset));
    return true;
  }
  bool Commit() override { return m_state.committed = !m_failCommit; }
  void Discard() override { m_state.discarded = true; }

 private:
  bool Spend(size_t size) {
    if (m_state.written + size > m_limit) return false;
    m_state.written += size;
    return true;
  }
  State& m_state;
  size_t m_limit;
  bool m_failCommit;
};

// Keeps what is written in a SparseBytes, so that an archive of more than 4 GiB costs only
// its headers and small data.
class SparseSink : public IZipSink {
 public:
  explicit SparseSink(SparseBytes& bytes) : m_bytes(bytes) {}

  bool Append(const uint8_t* data, size_t size) override {
    // All bytes equal the first, and the first is zero.
    const bool zeros = size > 0 && data[0] == 0 && std::memcmp(data, data + 1, size - 1) == 0;
    if (size > 0 && !zeros) m_bytes.chunks[m_bytes.total] = Bytes(data, data + size);
    m_bytes.total += size;
    return true;
  }
  // The writer patches only local headers, which were appended whole and are never all zeros.
  bool WriteAt(uint64_t offset, const uint8_t* data, size_t size) override {
    auto it = m_bytes.chunks.upper_bound(offset);
    if (it == m_bytes.chunks.begin()) return false;
    --it;
    if (offset + size > it->first + it->second.size()) return false;
    std::copy(data, data + size, it->second.begin() + static_cast<long>(offset - it->first));
    return true;
  }
  bool Commit() override { return true; }
  void Discard() override {}

 private:
  SparseBytes& m_bytes;
};

// Writes the archive as a sparse file: the kept chunks at their offsets, holes for the zeros.
inline bool WriteSparseFile(const SparseBytes& bytes, const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(bytes.total)) == 0;
  for (const auto& [offset, chunk] : bytes.chunks) {
    const ssize_t n = ::pwrite(fd, chunk.data(), chunk.size(), static_cast<off_t>(offset));
    ok = ok && n == static_cast<ssize_t>(chunk.size());
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace zip_testing
