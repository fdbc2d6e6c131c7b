#include "updater/system_index.h"

#include <cstring>

namespace updater {
namespace {

// Index key, the value's name at the update service, and its kind.
constexpr IndexValueRow kIndexValues[] = {
    {"sys-repository-path", "SysRepository", 1}, {"sys-revision", "SysRevision", 0},
    {"sys-build-number", "SysBuildNumber", 0},   {"kis-repository-path", "KisRepository", 1},
    {"kis-revision", "KisRevision", 0},          {"kis-build-number", "KisBuildNumber", 0},
};

}  // namespace

const IndexValueRow* FindIndexValueRow(const qel::String& key) {
  for (const IndexValueRow& row : kIndexValues) {
    const size_t length = std::strlen(row.index_key);
    // Compared with the length, so that a key holding a zero byte matches nothing.
    if (key.Length() == length && std::memcmp(key.Data(), row.index_key, length) == 0) return &row;
  }
  return nullptr;
}

}  // namespace updater
