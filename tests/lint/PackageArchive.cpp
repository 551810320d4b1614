/*
 * Reads a ZIP archive held in memory into named entries, recording each problem as a text finding
 * rather than stopping with an error. ReadPackageBytes locates the end record by scanning back
 * from the end, requires a single-disk, non-ZIP64 directory that ends right at the end record,
 * then walks the directory records in order. ReadEntry follows each record to its local header,
 * checks that the names agree, and keeps stored or deflated data only when its size and CRC-32
 * match. A damaged entry is still listed, with empty data, so Names shows it and Part returns an
 * empty string.
 */
#include "PackageArchive.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

namespace package_lint {

namespace {

// Record signatures and fixed record sizes from the ZIP format; the end record's comment length is
// a 16-bit field, which bounds the backward search.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xFFFF;
// No part of a package from this project comes near this; a bigger claim is damage.
constexpr uint64_t kMaxEntrySize = uint64_t{1} << 30;

// Little-endian fields at a checked offset; nullopt beyond the end.
class CBytes {
 public:
  explicit CBytes(std::string_view bytes) : m_bytes(bytes) {}

  size_t Size() const { return m_bytes.size(); }
  // Compares count with the remaining length instead of adding at + count, so huge offsets cannot
  // wrap around.
  bool Has(uint64_t at, uint64_t count) const { return at <= m_bytes.size() && count <= m_bytes.size() - at; }
  // Byte does no range check, so callers confirm the bytes with Has or by their position first.
  uint32_t U16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  // substr clamps count at the end but throws when at exceeds the size; each caller checks the
  // range before slicing.
  std::string_view Slice(size_t at, size_t count) const { return m_bytes.substr(at, count); }

 private:
  uint32_t Byte(size_t at) const { return static_cast<uint8_t>(m_bytes[at]); }
  std::string_view m_bytes;
};

// The offset of the end record: the last signature whose comment reaches the end exactly.
std::optional<size_t> FindEndRecord(const CBytes& bytes) {
  // Scans back from the latest possible start, size - 22, for at most 65535 more bytes, and takes
  // the first signature whose comment length at +20 ends the record exactly at the end; a 100-byte
  // archive without a comment has it at 78, since 78 + 22 + 0 = 100.
  if (bytes.Size() < kEndSize) return std::nullopt;
  const size_t last = bytes.Size() - kEndSize;
  const size_t first = last > kMaxComment ? last - kMaxComment : 0;
  // at-- > first tests before decrementing, so the body sees every offset from last down to first
  // inclusive without unsigned underflow.
  for (size_t at = last + 1; at-- > first;)
    if (bytes.U32(at) == kEndSignature && at + kEndSize + bytes.U16(at + 20) == bytes.Size()) return at;
  return std::nullopt;
}

std::optional<std::string> Inflate(std::string_view data, uint64_t size) {
  // The output is sized to the claimed size up front; kMaxEntrySize keeps that within uInt.
  std::string out(static_cast<size_t>(size), '\0');
  z_stream z{};
  // Negative window bits select raw deflate with no zlib header, the form ZIP stores.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // The stream must end exactly where the sizes say: a longer one does not end in `out`.
  const bool whole = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == size && z.avail_in == 0;
  inflateEnd(&z);
  return whole ? std::optional<std::string>(std::move(out)) : std::nullopt;
}

// The entry of the central directory record at `at`, with a finding when it is damaged.
void ReadEntry(const CBytes& bytes, size_t at, CPackage& package) {
  // Offsets within the 46-byte central record: flags 8, method 10, CRC 16, packed size 20, size
  // 24, name length 28, local header offset 42.
  const uint32_t flags = bytes.U16(at + 8), method = bytes.U16(at + 10), crc = bytes.U32(at + 16);
  const uint64_t packed = bytes.U32(at + 20), size = bytes.U32(at + 24);
  const uint64_t local = bytes.U32(at + 42);
  CPackageEntry entry;
  entry.m_strName = std::string(bytes.Slice(at + kCentralSize, bytes.U16(at + 28)));
  const std::string label = entry.m_strName + ": ";
  // Each failure records its finding and still adds the entry with empty data, so every central
  // record yields exactly one entry.
  auto fail = [&](const std::string& what) {
    package.m_vecFindings.push_back(label + what);
    package.m_vecEntries.push_back(std::move(entry));
  };
  if (entry.m_strName.empty()) return fail("an entry without a name");
  // Bit 0 of the flags marks encryption.
  if (flags & 1) return fail("encrypted");
  // 0xFFFFFFFF in a 32-bit field means the true value sits in ZIP64 extra data.
  if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF || local == 0xFFFFFFFF)
    return fail("ZIP64 sizes, which no package of this size needs");
  if (size > kMaxEntrySize) return fail("claims " + std::to_string(size) + " bytes");
  if (!bytes.Has(local, kLocalSize) || bytes.U32(local) != kLocalSignature) return fail("no local header at its offset");
  // Name and extra lengths come from the local header, which may differ from the central ones; the
  // data starts after both.
  const size_t localName = bytes.U16(local + 26), localExtra = bytes.U16(local + 28);
  if (!bytes.Has(local + kLocalSize, localName) || bytes.Slice(local + kLocalSize, localName) != entry.m_strName)
    return fail("the local header names another entry");
  // Summed in 64 bits so the Has check sees the true offset.
  const uint64_t start = local + kLocalSize + localName + localExtra;
  if (!bytes.Has(start, packed)) return fail("data beyond the end of the archive");
  const std::string_view data = bytes.Slice(start, packed);
  std::optional<std::string> content;
  // Stored data must already be exactly its stated size.
  if (method == 0)
    content = packed == size ? std::optional<std::string>(std::string(data)) : std::nullopt;
  else if (method == 8)
    content = Inflate(data, size);
  else
    return fail("compression method " + std::to_string(method));
  if (!content) return fail("data that does not inflate to its size");
  // zlib's crc32 seeded with 0 gives the standard CRC-32, compared with the central record's
  // value.
  const uLong actual = crc32(0, reinterpret_cast<const Bytef*>(content->data()), static_cast<uInt>(content->size()));
  if (actual != crc) return fail("CRC-32 mismatch");
  entry.m_strData = std::move(*content);
  package.m_vecEntries.push_back(std::move(entry));
}

}  // namespace

// Linear search; with duplicate names the first entry wins, and nullptr means no entry matches.
const std::string* CPackage::Find(std::string_view name) const {
  for (const CPackageEntry& entry : m_vecEntries)
    if (entry.m_strName == name) return &entry.m_strData;
  return nullptr;
}

// Returns a copy, empty both for a missing name and for a damaged entry.
std::string CPackage::Part(std::string_view name) const {
  const std::string* data = Find(name);
  return data ? *data : std::string();
}

std::vector<std::string> CPackage::Names() const {
  std::vector<std::string> names;
  for (const CPackageEntry& entry : m_vecEntries) names.push_back(entry.m_strName);
  return names;
}

CPackage ReadPackageBytes(std::string_view archive) {
  CPackage package;
  const CBytes bytes(archive);
  const std::optional<size_t> end = FindEndRecord(bytes);
  if (!end) {
    package.m_vecFindings.push_back("archive: no end record");
    return package;
  }
  // End record fields: disk numbers at +4 and +6, entries on this disk at +8, total entries at
  // +10, directory size at +12, directory offset at +16.
  const size_t count = bytes.U16(*end + 10);
  const uint64_t directorySize = bytes.U32(*end + 12), directory = bytes.U32(*end + 16);
  if (bytes.U16(*end + 4) != 0 || bytes.U16(*end + 6) != 0 || bytes.U16(*end + 8) != count) {
    package.m_vecFindings.push_back("archive: spans several disks");
    return package;
  }
  if (count == 0xFFFF || directory == 0xFFFFFFFF || directorySize == 0xFFFFFFFF) {
    package.m_vecFindings.push_back("archive: ZIP64 end record, which no package of this size needs");
    return package;
  }
  // The directory must fill the bytes up to the end record; both values are below 0xFFFFFFFF here,
  // so the 64-bit sum cannot wrap.
  if (directory + directorySize != *end) {
    package.m_vecFindings.push_back("archive: the central directory does not end at the end record");
    return package;
  }
  size_t at = static_cast<size_t>(directory);
  for (size_t i = 0; i < count; ++i) {
    if (!bytes.Has(at, kCentralSize) || bytes.U32(at) != kCentralSignature || at + kCentralSize > *end) {
      package.m_vecFindings.push_back("archive: central directory record " + std::to_string(i + 1) + " is damaged");
      return package;
    }
    // A record's length is its fixed 46 bytes plus the name, extra and comment lengths at +28, +30
    // and +32.
    const size_t used = kCentralSize + bytes.U16(at + 28) + bytes.U16(at + 30) + bytes.U16(at + 32);
    if (at + used > *end) {
      package.m_vecFindings.push_back("archive: central directory record " + std::to_string(i + 1) + " overruns it");
      return package;
    }
    ReadEntry(bytes, at, package);
    at += used;
  }
  // Bytes left between the last record and the end record are reported, but the entries read so
  // far are kept.
  if (at != *end) package.m_vecFindings.push_back("archive: the central directory holds more than its records");
  return package;
}

CPackage ReadPackage(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    CPackage package;
    package.m_vecFindings.push_back(path.string() + ": cannot be opened");
    return package;
  }
  // Reads the whole file into one string before parsing.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ReadPackageBytes(bytes);
}

}  // namespace package_lint
