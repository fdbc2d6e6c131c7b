// A container's development name file is read from wherever the container
// lies: any bytes must give a map of ids to texts of at most 511 bytes, the
// same map read twice, and parts that resolve to texts inside them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "framework/resource/container/name_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input, so that a read past its end is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  std::map<uint32_t, qel::String> map;
  qel::NameFile::Parse(bytes.data(), bytes.size(), &map);
  std::map<uint32_t, qel::String> again;
  qel::NameFile::Parse(bytes.data(), bytes.size(), &again);
  if (map.size() != again.size()) std::abort();
  for (const auto& [id, text] : map) {
    if (text.Length() > qel::NameFile::kMaxText) std::abort();
    const auto it = again.find(id);
    if (it == again.end() || it->second.Length() != text.Length() ||
        std::memcmp(it->second.Data(), text.Data(), text.Length()) != 0) {
      std::abort();
    }
    for (int32_t kind = 0; kind < 4; ++kind) {
      qel::String part;
      const int32_t rc = qel::NameFile::ResolvePart(text, kind, &part);
      if (rc == 0 && part.Length() > text.Length()) std::abort();
      if (kind == 3 && rc != -1) std::abort();
    }
  }
  return 0;
}
