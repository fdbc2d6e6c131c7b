/*
 * Parses a FAT image held in memory into a FatVolume and stops at the first inconsistency it
 * finds, leaving a message. Run takes the geometry from the boot sector, compares the two FATs and
 * walks the tree from the root, with WalkDirectory and ReadDirectory calling each other for nested
 * directories. Chain follows the FAT links and records each cluster in a shared set, which exposes
 * clusters used twice during the walk and lost ones in the sweep afterwards, so the sweep has to
 * come last.
 */
#include "tests/updater/engine/fat_reader.h"

#include <algorithm>
#include <set>

namespace updater::test {
namespace {

// Little-endian, without a bounds check: the caller makes sure that both bytes exist.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Keeps references to the caller's image, volume and error string, which must outlive it. One
// object serves one Run, since the set of used clusters is not cleared.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& image, FatVolume* volume, std::string* error)
      : image_(image), v_(*volume), error_(*error) {}

  bool Run() {
    if (image_.size() < 512 || image_[510] != 0x55 || image_[511] != 0xAA) return Fail("no boot signature");
    v_.bytesPerSector = U16(image_, 11);
    v_.sectorsPerCluster = image_[13];
    v_.reservedSectors = U16(image_, 14);
    const uint32_t fats = image_[16];
    const uint32_t root_entries = U16(image_, 17);
    // A zero in the 16-bit field means that the value is in the 32-bit one; the FAT size on the
    // next line works the same way.
    v_.totalSectors = U16(image_, 19) != 0 ? U16(image_, 19) : U32(image_, 32);
    v_.fatSectors = U16(image_, 22) != 0 ? U16(image_, 22) : U32(image_, 36);
    if (v_.bytesPerSector != 512 || v_.sectorsPerCluster == 0 || fats != 2) return Fail("odd BPB");
    const uint32_t root_sectors = (root_entries * 32 + 511) / 512;
    root_sector_ = v_.reservedSectors + fats * v_.fatSectors;
    data_sector_ = root_sector_ + root_sectors;
    v_.clusterCount = (v_.totalSectors - data_sector_) / v_.sectorsPerCluster;
    // The cluster count alone decides the type, not the type name in the boot sector. A 16 MiB
    // volume with 4087 clusters is just past the FAT12 limit.
    v_.fatType = v_.clusterCount < 4085 ? 12 : v_.clusterCount < 65525 ? 16 : 32;
    cluster_bytes_ = v_.sectorsPerCluster * 512;
    if ((v_.fatType == 32) != (root_entries == 0)) return Fail("root entries do not fit the type");
    v_.volumeId = U32(image_, v_.fatType == 32 ? 67 : 39);
    const uint64_t fat_bits = uint64_t{v_.fatSectors} * 512 * 8;
    const uint32_t bits = v_.fatType == 12 ? 12 : v_.fatType == 16 ? 16 : 32;
    // The extra two are the reserved entries 0 and 1, as data clusters are numbered from 2.
    if (fat_bits / bits < uint64_t{v_.clusterCount} + 2) return Fail("FAT too small");
    // Both FATs are equal.
    const size_t fat_bytes = size_t{v_.fatSectors} * 512;
    const size_t fat1 = size_t{v_.reservedSectors} * 512;
    // Entry reads the FAT without checking bounds, so both copies must lie fully inside the image
    // before any chain is followed.
    if (image_.size() < fat1 + 2 * fat_bytes) return Fail("image ends inside the FATs");
    for (size_t i = 0; i < fat_bytes; ++i) {
      if (image_[fat1 + i] != image_[fat1 + fat_bytes + i]) return Fail("the two FATs differ");
    }
    if (v_.fatType == 32) {
      if (U32(image_, 512) != 0x41615252 || U32(image_, 512 + 484) != 0x61417272) return Fail("FSInfo");
      v_.freeCount = U32(image_, 512 + 488);
      const uint32_t root = U32(image_, 44);
      if (!WalkDirectory(root, "/")) return false;
      used_.insert(root);
    } else {
      // The FAT12/16 root is a fixed area before the data, so it takes no clusters and adds
      // nothing to the used set.
      if (!ReadDirectory(Slice(size_t{root_sector_} * 512, root_sectors * 512), "/")) return false;
    }
    if (v_.fatType == 32) {
      uint32_t free = 0;
      for (uint32_t c = 2; c < v_.clusterCount + 2; ++c) free += Entry(c) == 0;
      if (free != v_.freeCount) return Fail("FSInfo free count " + std::to_string(v_.freeCount) +
                                            " but " + std::to_string(free) + " free");
    }
    // Every cluster the FAT marks in use belongs to some chain.
    for (uint32_t c = 2; c < v_.clusterCount + 2; ++c) {
      if (Entry(c) != 0 && used_.count(c) == 0) return Fail("lost cluster " + std::to_string(c));
    }
    return true;
  }

 private:
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }

  // Returns exactly `count` bytes, with zeros for whatever lies past the end of the image, since
  // an image may be cut off after its used part.
  std::vector<uint8_t> Slice(size_t at, size_t count) const {
    if (at >= image_.size()) return std::vector<uint8_t>(count, 0);
    const size_t end = std::min(image_.size(), at + count);
    std::vector<uint8_t> out(image_.begin() + at, image_.begin() + end);
    out.resize(count, 0);
    return out;
  }

  uint32_t Entry(uint32_t cluster) const {
    const size_t fat = size_t{v_.reservedSectors} * 512;
    if (v_.fatType == 12) {
      // Entries are 12 bits, so two share three bytes. Cluster 2 starts at byte 3 and takes the
      // low 12 bits of the pair; cluster 3 starts at byte 4 and takes the high 12.
      const size_t at = fat + cluster + cluster / 2;
      const uint32_t pair = U16(image_, at);
      return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
    }
    if (v_.fatType == 16) return U16(image_, fat + 2 * cluster);
    // The top four bits of a FAT32 entry are reserved and not part of the cluster number.
    return U32(image_, fat + 4 * cluster) & 0x0FFFFFFF;
  }

  bool IsEnd(uint32_t value) const {
    return value >= (v_.fatType == 12 ? 0xFF8u : v_.fatType == 16 ? 0xFFF8u : 0x0FFFFFF8u);
  }

  // The chain from `first`; each cluster may belong to one chain only.
  bool Chain(uint32_t first, std::vector<uint32_t>* out) {
    uint32_t c = first;
    for (;;) {
      if (c < 2 || c >= v_.clusterCount + 2) return Fail("chain leaves the volume at " + std::to_string(c));
      // This also ends a chain that loops back on itself, which would otherwise run forever.
      if (!used_.insert(c).second) return Fail("cluster used twice: " + std::to_string(c));
      out->push_back(c);
      const uint32_t next = Entry(c);
      if (IsEnd(next)) return true;
      if (next == 0) return Fail("chain runs into a free cluster");
      c = next;
    }
  }

  std::vector<uint8_t> ReadChain(const std::vector<uint32_t>& chain) const {
    std::vector<uint8_t> out;
    for (uint32_t c : chain) {
      // Cluster 2 is the first in the data area: with data at sector 72 and 8 sectors a cluster,
      // cluster 3 starts at sector 80.
      const std::vector<uint8_t> piece =
          Slice((size_t{data_sector_} + size_t{c - 2} * v_.sectorsPerCluster) * 512, cluster_bytes_);
      out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
  }

  bool WalkDirectory(uint32_t first, const std::string& path) {
    std::vector<uint32_t> chain;
    if (!Chain(first, &chain)) return false;
    return ReadDirectory(ReadChain(chain), path);
  }

  bool ReadDirectory(const std::vector<uint8_t>& slots, const std::string& path) {
    std::u16string long_name;
    int expected = 0;
    uint8_t checksum = 0;
    std::set<std::string> short_names;
    for (size_t at = 0; at + 32 <= slots.size(); at += 32) {
      const uint8_t* s = slots.data() + at;
      // A first byte of 0 ends the directory, while 0xE5 marks a deleted slot and the scan goes
      // on.
      if (s[0] == 0) break;
      if (s[0] == 0xE5) continue;
      if (s[11] == 0x0F) {
        const int number = s[0] & 0x1F;
        // 0x40 marks the last part of the name, which is stored first. The numbers must then count
        // down by one with an unchanged checksum.
        if (s[0] & 0x40) {
          long_name.clear();
          expected = number;
          checksum = s[13];
        } else if (number != expected - 1 || s[13] != checksum) {
          return Fail("broken long name in " + path);
        } else {
          expected = number;
        }
        static const int kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        std::u16string part;
        for (int o : kOffsets) part.push_back(static_cast<char16_t>(s[o] | s[o + 1] << 8));
        // Parts arrive last to first, so each goes in front of those already read.
        long_name = part + long_name;
        continue;
      }
      std::string short_name(reinterpret_cast<const char*>(s), 11);
      // Following "." or ".." would lead back to a directory already walked, and Chain would
      // report its cluster as used twice.
      if (short_name == ".          " || short_name == "..         ") continue;
      if (!short_names.insert(short_name).second) return Fail("short name twice: " + short_name);
      std::string name;
      if (!long_name.empty()) {
        uint8_t sum = 0;
        // Rotates the sum right by one bit and adds the next byte of the short name, keeping eight
        // bits. The result ties the long name to this short entry.
        for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + s[i]);
        if (expected != 1 || sum != checksum) return Fail("long name checksum of " + short_name);
        for (char16_t u : long_name) {
          if (u == 0) break;
          name.push_back(static_cast<char>(u));
        }
      } else {
        std::string base = short_name.substr(0, 8), ext = short_name.substr(8);
        // For a part made up of spaces find_last_not_of returns npos, and adding 1 wraps to 0, so
        // the whole string is erased.
        base.erase(base.find_last_not_of(' ') + 1);
        ext.erase(ext.find_last_not_of(' ') + 1);
        name = ext.empty() ? base : base + "." + ext;
      }
      long_name.clear();
      FatReadEntry entry;
      entry.attribute = s[11];
      entry.directory = (s[11] & 0x10) != 0;
      entry.shortName = short_name;
      entry.firstCluster = U16(slots, at + 20) << 16 | U16(slots, at + 26);
      entry.time = U16(slots, at + 24) << 16 | U16(slots, at + 22);
      const uint32_t size = U32(slots, at + 28);
      const std::string full = path + name + (entry.directory ? "/" : "");
      if (entry.directory) {
        if (!WalkDirectory(entry.firstCluster, full)) return false;
      } else if (entry.firstCluster != 0) {
        std::vector<uint32_t> chain;
        if (!Chain(entry.firstCluster, &chain)) return false;
        // Rounds up: 12305 bytes in 4096-byte clusters need 4. An empty file that has a first
        // cluster must own exactly one.
        const uint64_t needed = size == 0 ? 1 : (uint64_t{size} + cluster_bytes_ - 1) / cluster_bytes_;
        if (chain.size() != needed) return Fail("chain length of " + full);
        entry.data = ReadChain(chain);
        // Drops the unused tail of the last cluster.
        entry.data.resize(size);
      } else if (size != 0) {
        return Fail("data without a cluster: " + full);
      }
      v_.entries[full] = std::move(entry);
    }
    return true;
  }

  const std::vector<uint8_t>& image_;
  FatVolume& v_;
  std::string& error_;
  uint32_t root_sector_ = 0;
  uint32_t data_sector_ = 0;
  uint32_t cluster_bytes_ = 0;
  std::set<uint32_t> used_;
};

}  // namespace

bool ReadFatVolume(const std::vector<uint8_t>& image, FatVolume* out, std::string* error) {
  *out = FatVolume();
  return Reader(image, out, error).Run();
}

}  // namespace updater::test
