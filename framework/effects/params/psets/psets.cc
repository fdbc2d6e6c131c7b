#include "framework/effects/params/psets/psets.h"

#include <cstring>

#include "framework/runtime/string/string_alloc.h"

namespace qel {

namespace {

// Appends a zero-terminated text; on a failed allocation the string stays as
// it was (the path is then shorter, and nothing opens it).
void Append(String* out, const char* text) {
  (void)out->Insert(out->Length(), text, static_cast<uint32_t>(std::strlen(text)));
}

void Append(String* out, const String& text) {
  (void)out->Insert(out->Length(), text);
}

}  // namespace

String MakePsetsFileName(const PsetsGroup& group) {
  String name(group.Name());
  if (!group.Suffix().IsEmpty()) {
    Append(&name, "_");
    Append(&name, group.Suffix());
  }
  Append(&name, ".txt");
  // String hands out no writable view: the lower-cased text is built aside.
  const uint32_t length = name.Length();
  char* units = static_cast<char*>(BufferAlloc(length + 1));
  if (units == nullptr) return name;
  for (uint32_t i = 0; i < length; ++i) {
    const char c = name[i];
    units[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  String lower(units, length);
  BufferFree(units);
  return lower;
}

Psets::Psets(const String& name) : name_(name) { groups_.MakeHead(); }

Psets::~Psets() {
  groups_.DetachAll();
  keys_.Clear();
}

void Psets::AddGroup(PsetsGroup* group) { group->AppendTo(&groups_); }

void Psets::AddPreset(const String& key) {
  (void)keys_.FindOrInsert(key);
  ForEachGroup([&](PsetsGroup* group) { (void)group->GetValues(key, true); });
}

void Psets::ApplyPreset(const String& key) {
  ForEachGroup([&](PsetsGroup* group) { group->ApplyKey(PsetsCopy::Current, key); });
}

void Psets::SetFolder(const String& folder, const String& sub) {
  ForEachGroup([&](PsetsGroup* group) {
    const String file = MakePsetsFileName(*group);
    String relative(sub);
    Append(&relative, "/");
    Append(&relative, file);
    String full(folder);
    Append(&full, "/");
    Append(&full, relative);
    group->SetPaths(full, relative);
  });
}

void Psets::Update(float dt) {
  if (!pinned_key_.IsEmpty()) {
    ApplyPreset(pinned_key_);
    return;
  }
  ForEachGroup([&](PsetsGroup* group) { group->AdvanceTransition(dt); });
}

}  // namespace qel
