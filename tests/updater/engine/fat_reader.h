// A small FAT12/16/32 reader for the image tests: reads the boot sector,
// walks every directory with its VFAT long names and follows each file's
// chain, checking on the way what a sound volume must satisfy (long-name
// checksums, chains that stay in range and fit the sizes, no cluster used
// twice). Independent of the writer's own code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace updater::test {

struct FatReadEntry {
  bool directory = false;
  uint8_t attribute = 0;
  std::string shortName;  // "README  TXT"
  uint32_t firstCluster = 0;
  uint32_t time = 0;      // date << 16 | time of the last write
  std::vector<uint8_t> data;
};

struct FatVolume {
  uint32_t fatType = 0;  // 12, 16 or 32
  uint32_t bytesPerSector = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatSectors = 0;
  uint32_t totalSectors = 0;
  uint32_t clusterCount = 0;
  uint32_t volumeId = 0;
  uint32_t freeCount = 0;  // FAT32 FSInfo
  // Every entry by its path ("/etc/", "/etc/a.txt").
  std::map<std::string, FatReadEntry> entries;
};

// Reads the volume; false with a message when it is not sound.
bool ReadFatVolume(const std::vector<uint8_t>& image, FatVolume* out, std::string* error);

}  // namespace updater::test
