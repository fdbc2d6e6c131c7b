/*
 * Describes interleaved vertices as a list of attribute records, built from a table of predefined
 * kinds or from explicit id and component pairs. The float paths meet in AddFloats, which works
 * out stride and offsets and passes each record to Append, where the count, stride and id mask are
 * kept. Lookup builds a layout on first request and shares it through the caller's cache, so
 * changing a cached layout changes it for every holder.
 */
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"

#include <atomic>

namespace qel {
namespace {

// Relaxed ordering is enough because the count stands alone and no other data is published through
// it.
std::atomic<int32_t> g_layouts{0};

struct KindEntry {
  // Only the first `count` elements of the two arrays are meaningful; the rest are zero filler.
  uint8_t count;
  uint8_t ids[4];
  uint8_t components[4];
};

// {id x components} of every kind; kind 3 is the one half-float kind.
constexpr KindEntry kKindTable[QglVertexLayout::kKinds] = {
    {1, {0}, {2}},          {1, {0}, {3}},          {1, {0}, {4}},          {1, {0}, {4}},
    {1, {3}, {2}},          {1, {3}, {3}},          {1, {3}, {4}},          {1, {4}, {2}},
    {1, {4}, {3}},          {1, {4}, {4}},          {1, {2}, {2}},          {1, {2}, {3}},
    {1, {2}, {4}},          {1, {1}, {3}},          {2, {0, 2}, {4, 4}},    {2, {0, 1}, {3, 3}},
    {2, {0, 1}, {4, 4}},    {2, {0, 3}, {2, 2}},    {2, {0, 3}, {2, 3}},    {2, {0, 3}, {2, 4}},
    {2, {0, 3}, {3, 2}},    {3, {0, 3, 1}, {3, 2, 3}}, {3, {0, 3, 2}, {3, 2, 4}},
    {2, {0, 3}, {4, 4}},    {2, {0, 5}, {4, 4}},    {3, {0, 3, 4}, {4, 4, 4}},
    {2, {0, 4}, {4, 4}},    {3, {0, 1, 3}, {4, 4, 4}}, {3, {0, 2, 3}, {4, 4, 4}},
    {3, {0, 2, 4}, {4, 4, 4}}, {4, {0, 2, 3, 4}, {4, 4, 4, 4}}, {2, {3, 4}, {4, 4}},
    {3, {3, 4, 5}, {4, 4, 4}}, {4, {3, 4, 5, 6}, {4, 4, 4, 4}},
};

}  // namespace

QglVertexLayout::QglVertexLayout(uint32_t stream_mode) : stream_mode_(stream_mode) {
  g_layouts.fetch_add(1, std::memory_order_relaxed);
}

QglVertexLayout::~QglVertexLayout() { g_layouts.fetch_sub(1, std::memory_order_relaxed); }

int32_t QglVertexLayout::LiveCount() { return g_layouts.load(std::memory_order_relaxed); }

uint32_t QglVertexLayout::CacheSlot(uint32_t kind, uint32_t mode) {
  static constexpr uint32_t kOrder[4] = {0, 2, 1, 3};
  // Modes 1 and 2 trade places within a kind's four slots: kind 2 with mode 1 lands in slot 2 * 4
  // + 2 = 10. A cache therefore needs kKinds * 4 entries.
  return kind * 4 + kOrder[mode & 3];
}

void QglVertexLayout::Lookup(SharedRef<QglVertexLayout>* out, SharedRef<QglVertexLayout>* cache,
                             uint32_t kind, uint32_t mode) {
  *out = nullptr;
  // A kind or mode out of range leaves `out` null and the cache untouched; this test also keeps
  // CacheSlot within the cache.
  if (mode > 3 || kind >= kKinds) return;
  SharedRef<QglVertexLayout>& entry = cache[CacheSlot(kind, mode)];
  if (!entry) {
    MustTest<SharedRef<QglVertexLayout>> made_entry = MakeShared<QglVertexLayout>(mode);
    // A failed allocation leaves the slot null, so the next Lookup of the same kind and mode tries
    // again.
    entry = made_entry ? made_entry.Take() : nullptr;
    if (entry) entry->AddAttribute(kind, 0);
  }
  *out = entry;
}

void QglVertexLayout::Append(uint32_t id, uint32_t components, uint32_t format, uint32_t stride,
                             uint16_t offset) {
  // Records beyond the table's capacity are dropped without a sign to the caller.
  if (count_ >= kRecords) return;
  attributes_[count_] = {id, components, format, stride, offset};
  ++count_;
  // The first nonzero stride becomes the layout's and stays, even if later attributes bring
  // another.
  if (stride_ == 0) stride_ = stride;
  // The guard keeps the shift defined; an id of 32 or more is still recorded but has no bit in the
  // mask.
  if (id < 32) id_mask_ |= 1u << id;
}

void QglVertexLayout::AddFloats(const uint32_t* ids, const uint32_t* components, uint32_t n,
                                uint16_t first) {
  uint32_t stride = 0;
  // The full stride is needed before the first Append, since every record carries it. Components
  // 3, 2 and 3 give 12 + 8 + 12 = 32.
  for (uint32_t i = 0; i < n; ++i) stride += components[i] * 4;
  uint32_t at = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // Only the first record takes `first`; the later ones take the bytes of the components before
    // them, 12 and 20 for components 3, 2 and 3.
    Append(ids[i], components[i], kFloatFormat, stride,
           static_cast<uint16_t>(i == 0 ? first : at));
    at += components[i] * 4;
  }
}

void QglVertexLayout::AddAttribute(uint32_t kind, uint16_t offset) {
  if (kind >= kKinds) return;
  const KindEntry& entry = kKindTable[kind];
  // Kind 3 has the same table row as kind 2, so it must be caught before the float path; its four
  // half floats take 8 bytes instead of 16.
  if (kind == 3) {
    Append(0, 4, kHalfFormat, 8, offset);
    return;
  }
  uint32_t ids[4];
  uint32_t components[4];
  for (uint32_t i = 0; i < entry.count; ++i) {
    // The table stores bytes while AddFloats reads 32-bit values, so the entries are widened into
    // local arrays first.
    ids[i] = entry.ids[i];
    components[i] = entry.components[i];
  }
  AddFloats(ids, components, entry.count, offset);
}

void QglVertexLayout::AddPair(uint32_t id0, uint32_t n0, uint32_t id1, uint32_t n1,
                              uint16_t offset) {
  const uint32_t ids[2] = {id0, id1};
  const uint32_t components[2] = {n0, n1};
  AddFloats(ids, components, 2, offset);
}

void QglVertexLayout::AddTriple(uint32_t id0, uint32_t n0, uint32_t id1, uint32_t n1,
                                uint32_t id2, uint32_t n2, uint16_t offset) {
  const uint32_t ids[3] = {id0, id1, id2};
  const uint32_t components[3] = {n0, n1, n2};
  AddFloats(ids, components, 3, offset);
}

void QglVertexLayout::AddQuad(uint32_t id0, uint32_t n0, uint32_t id1, uint32_t n1, uint32_t id2,
                              uint32_t n2, uint32_t id3, uint32_t n3, uint16_t offset) {
  const uint32_t ids[4] = {id0, id1, id2, id3};
  const uint32_t components[4] = {n0, n1, n2, n3};
  AddFloats(ids, components, 4, offset);
}

}  // namespace qel
