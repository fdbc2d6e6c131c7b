// The shell's view of the system index file: its key/value records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

struct SystemIndexRecords {
  struct Record {
    std::string key, value, rest;
  };
  std::vector<Record> records;
  size_t count = 0;
  const char* Key(size_t i) const { return records[i].key.c_str(); }
  const char* Value(size_t i) const { return records[i].value.c_str(); }
};

// Reads up to twenty records of "vs0:kis/etc/index.dat". 0, or the reader's
// failure code.
int32_t ReadSystemIndex(SystemIndexRecords* records);

}  // namespace updater
