#include "framework/widget/records/param_list.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/file/file.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/resource_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// The writes of one element: every write must take all its bytes; with
// no_file nothing is written and every write counts as done.
class LineWriter {
 public:
  LineWriter(const SharedRef<File>& file, uint8_t no_file) : file_(file.Get()), no_file_(no_file) {}

  // 0 or the result of the write that fell short.
  [[nodiscard]] int32_t Spaces(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t result = Put(" ", 1);
      if (result != kWidgetOk) return result;
    }
    return kWidgetOk;
  }

  [[nodiscard]] int32_t Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[kParamLineBytes];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (written <= 0) return kWidgetOk;
    // A cut line is written as far as the buffer holds it.
    const auto length = static_cast<uint32_t>(
        written < kParamLineBytes ? written : kParamLineBytes - 1);
    return Put(buffer, length);
  }

  [[nodiscard]] int32_t Bytes(const char* text) {
    return Put(text, static_cast<uint32_t>(std::strlen(text)));
  }

 private:
  int32_t Put(const char* bytes, uint32_t length) {
    if (no_file_ != 0) return kWidgetOk;
    if (file_ == nullptr) return kWidgetRefused;
    const int32_t result = file_->Write(bytes, length);
    return result == static_cast<int32_t>(length) ? kWidgetOk : result;
  }

  File* file_;
  uint8_t no_file_;
};

int32_t Indent(int32_t depth) { return depth != 0 ? 4 * depth + 4 : 0; }

void ReadIntArray(const CxmlAttribute& attribute, int32_t* out, uint32_t wanted) {
  const int32_t* values = nullptr;
  uint32_t count = 0;
  if (attribute.GetIntArray(&values, &count) != kCxmlOk) return;
  for (uint32_t i = 0; i < wanted; ++i) out[i] = i < count ? values[i] : 0;
}

void ReadFloatArray(const CxmlAttribute& attribute, float* out, uint32_t wanted) {
  const float* values = nullptr;
  uint32_t count = 0;
  if (attribute.GetFloatArray(&values, &count) != kCxmlOk) return;
  for (uint32_t i = 0; i < wanted && i < count; ++i) out[i] = values[i];
}

void ReadOrientations(const CxmlElement& element, const ParamEntry& entry) {
  auto* records = static_cast<OrientationRecord*>(entry.field);
  if (records == nullptr) return;
  int32_t index = 0;
  for (CxmlElement child = element.GetFirstChild(); !child.IsEmpty() && index < entry.count;
       child = child.GetNextSibling(), ++index) {
    OrientationRecord& record = records[index];
    uint32_t id = 0;
    if (child.GetHashAttribute("id", &id) != kCxmlOk) {
      record.id = 0;  // the end mark
      return;
    }
    const float* values = nullptr;
    uint32_t count = 0;
    if (child.GetFloatArrayAttribute(entry.name, &values, &count) != kCxmlOk) {
      record.id = 0;
      continue;
    }
    record.id = id;
    float* xyz[3] = {&record.x, &record.y, &record.z};
    for (uint32_t i = 0; i < 3 && i < count; ++i) *xyz[i] = values[i];
  }
}

void ReadRecordByText(const CxmlElement& element, const CxmlAttribute& attribute,
                      const ParamEntry& entry) {
  auto* record = static_cast<ResourceBase*>(entry.field);
  const char* text = nullptr;
  uint32_t length = 0;
  if (attribute.GetString(&text, &length) != kCxmlOk) return;
  if (length == 0) {
    record->id_.name = String();
    record->id_.id = 0;
  } else {
    record->id_.FromName(text);
  }
  if (element.IsEmpty()) return;
  record->element_ =
      element.FindChildByText(record->GetTypeName(), "id", length != 0 ? text : nullptr);
}

void ReadRecordByHash(const CxmlElement& element, const CxmlAttribute& attribute,
                      const ParamEntry& entry) {
  auto* record = static_cast<ResourceBase*>(entry.field);
  uint32_t hash = 0;
  if (attribute.GetHash(&hash) != kCxmlOk) return;
  record->id_.id = hash;
  record->element_ = element.FindChildById(record->GetTypeName(), "id", hash);
}

}  // namespace

ParamList::ParamList() { (void)entries.Reserve(kParamListInitialCapacity); }

void ParamList::Add(const char* name, void* field, uint32_t type) {
  if (entries.Count() == entries.Capacity()) {
    (void)entries.Reserve(entries.Capacity() + kParamListGrowth);
  }
  if (!entries.PushBack(ParamEntry{name, field, type, 0})) complete_ = false;
}

void ParamList::AddOrientations(const char* name, void* records, int32_t count) {
  Add(name, records, kParamOrientations);
  if (!entries.IsEmpty()) entries[entries.Count() - 1].count = records != nullptr ? count : 0;
}

int32_t ParamList::ApplyElement(const CxmlElement& element) {
  for (const ParamEntry& entry : entries) ApplyAttribute(element, entry);
  return 1;
}

void ParamList::ApplyAttribute(const CxmlElement& element, const ParamEntry& entry) {
  if (entry.field == nullptr || entry.name == nullptr) return;
  if (entry.type == kParamOrientations) {
    ReadOrientations(element, entry);
    return;
  }
  CxmlAttribute attribute;
  if (element.FindAttribute(entry.name, &attribute) == kCxmlOk) {
    ConvertAttribute(element, attribute, entry);
  }
}

void ParamList::ConvertAttribute(const CxmlElement& element, const CxmlAttribute& attribute,
                                 const ParamEntry& entry) {
  switch (entry.type) {
    case kParamInt:
      (void)attribute.GetInt(static_cast<int32_t*>(entry.field));
      break;
    case kParamInt2:
    case kParamInt3:
    case kParamInt4:
      ReadIntArray(attribute, static_cast<int32_t*>(entry.field), entry.type + 1);
      break;
    case kParamFloat:
      (void)attribute.GetFloat(static_cast<float*>(entry.field));
      break;
    case kParamFloat2:
    case kParamFloat3:
    case kParamFloat4:
      ReadFloatArray(attribute, static_cast<float*>(entry.field), entry.type - kParamFloat + 1);
      break;
    case kParamBool: {
      int32_t value = 0;
      if (attribute.GetInt(&value) == kCxmlOk && (value == 0 || value == 1)) {
        *static_cast<uint8_t*>(entry.field) = static_cast<uint8_t>(value);
      }
      break;
    }
    case kParamText: {
      const char* text = nullptr;
      uint32_t length = 0;
      if (attribute.GetString(&text, &length) == kCxmlOk) {
        *static_cast<const char**>(entry.field) = text;
      }
      break;
    }
    case kParamHashId:
    case kParamHashId2:
      (void)attribute.GetHash(&static_cast<ResourceId*>(entry.field)->id);
      break;
    case kParamIdRef: {
      const char* text = nullptr;
      CxmlElement defining;
      if (attribute.GetIdRef(&text, &defining) == kCxmlOk && text != nullptr) {
        static_cast<ResourceId*>(entry.field)->FromName(text);
      }
      break;
    }
    case kParamIdIntRef:
    case kParamStyleId:
    case kParamStringId:
    case kParamTextureId:
    case kParamSoundId:
    case kParamSoundEntryId: {
      CxmlElement defining;
      (void)attribute.GetIdIntRef(&static_cast<ResourceId*>(entry.field)->id, &defining);
      break;
    }
    case kParamRecordByText:
      ReadRecordByText(element, attribute, entry);
      break;
    case kParamRecordByHash:
      ReadRecordByHash(element, attribute, entry);
      break;
    default:
      break;
  }
}

int32_t ParamList::WriteValue(const SharedRef<File>& file, const ParamEntry& entry, int32_t depth,
                              uint8_t no_file) {
  if (entry.type > kParamTypeLast) return kWidgetRefused;
  if (entry.field == nullptr) return kWidgetOk;  // no value, no line
  // The value's text for the codes that may write nothing; null: no line.
  const char* text = "";
  switch (entry.type) {
    case kParamText:
      text = *static_cast<const char* const*>(entry.field);
      break;
    case kParamHashId:
    case kParamHashId2:
    case kParamIdIntRef:
    case kParamStyleId:
    case kParamStringId:
    case kParamTextureId:
    case kParamSoundId:
    case kParamSoundEntryId: {
      const auto* id = static_cast<const ResourceId*>(entry.field);
      text = id->id != 0 ? id->name.CStr() : nullptr;
      break;
    }
    case kParamIdRef: {
      const auto* id = static_cast<const ResourceId*>(entry.field);
      text = id->name.IsEmpty() ? nullptr : id->name.CStr();
      break;
    }
    case kParamRecordByText:
      text = static_cast<const ResourceBase*>(entry.field)->id_.name.CStr();
      break;
    case kParamRecordByHash: {
      const auto* record = static_cast<const ResourceBase*>(entry.field);
      text = record->id_.id != 0 ? record->id_.name.CStr() : nullptr;
      break;
    }
    case kParamOrientations:
      if (entry.count < 1) text = nullptr;
      break;
    default:
      break;
  }
  if (text == nullptr) return kWidgetOk;

  LineWriter out(file, no_file);
  const int32_t indent = out.Spaces(Indent(depth));
  if (indent != kWidgetOk) return indent;
  const char* name = entry.name != nullptr ? entry.name : "";
  const void* field = entry.field;
  const auto* i = static_cast<const int32_t*>(field);
  const auto* f = static_cast<const float*>(field);
  switch (entry.type) {
    case kParamInt:
      return out.Line("%s=\"%d\"\n", name, i[0]);
    case kParamInt2:
      return out.Line("%s=\"%d, %d\"\n", name, i[0], i[1]);
    case kParamInt3:
      return out.Line("%s=\"%d, %d, %d\"\n", name, i[0], i[1], i[2]);
    case kParamInt4:
      return out.Line("%s=\"%d, %d, %d, %d\"\n", name, i[0], i[1], i[2], i[3]);
    case kParamFloat:
      return out.Line("%s=\"%.3f\"\n", name, static_cast<double>(f[0]));
    case kParamFloat2:
      return out.Line("%s=\"%.3f, %.3f\"\n", name, static_cast<double>(f[0]),
                      static_cast<double>(f[1]));
    case kParamFloat3:
      return out.Line("%s=\"%.3f, %.3f, %.3f\"\n", name, static_cast<double>(f[0]),
                      static_cast<double>(f[1]), static_cast<double>(f[2]));
    case kParamFloat4:
      return out.Line("%s=\"%.3f, %.3f, %.3f, %.3f\"\n", name, static_cast<double>(f[0]),
                      static_cast<double>(f[1]), static_cast<double>(f[2]),
                      static_cast<double>(f[3]));
    case kParamBool:
      return out.Line("%s=\"%d\"\n", name, *static_cast<const uint8_t*>(field) != 0 ? 1 : 0);
    case kParamOrientations: {
      const auto* record = static_cast<const OrientationRecord*>(field);
      return out.Line("%s=\"%.3f, %.3f, %.3f\"\n", name, static_cast<double>(record->x),
                      static_cast<double>(record->y), static_cast<double>(record->z));
    }
    default:
      return out.Line("%s=\"%s\"\n", name, text);
  }
}

int32_t ParamList::Serialize(const SharedRef<File>& file, int32_t mode, int32_t depth,
                             uint8_t no_file) {
  if (mode < kSerializeClosed || mode > kSerializeClose || typeName == nullptr ||
      typeName[0] == '\0') {
    return kWidgetRefused;
  }
  LineWriter out(file, no_file);
  int32_t result = out.Spaces(4 * depth);
  if (result != kWidgetOk) return result;
  if (mode == kSerializeClose) return out.Line("</%s>\n", typeName);

  result = out.Line("<%s\n", typeName);
  if (result != kWidgetOk) return result;
  if (id != nullptr && id[0] != '\0') {
    result = out.Spaces(Indent(depth));
    if (result == kWidgetOk) result = out.Line("id=\"%s\"\n", id);
    if (result != kWidgetOk) return result;
  }
  for (const ParamEntry& entry : entries) {
    result = WriteValue(file, entry, depth, no_file);
    if (result != kWidgetOk) return result;
  }
  if (mode == kSerializeClosed) {
    result = out.Spaces(4 * depth);
    return result != kWidgetOk ? result : out.Bytes("/>\n");
  }
  result = out.Spaces(Indent(depth));
  return result != kWidgetOk ? result : out.Bytes(">\n");
}

}  // namespace qel::widget
