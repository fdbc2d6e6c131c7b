// ResourceBase: the base of every widget record ("resource_base"). A record
// names its settable fields once in its ParamList (built on demand by
// BuildParamList), fills them from its element of the resource document and
// applies them to what it is bound to; it can also write itself out as text.
//
// Calling order: construct, SetPlugin, BuildParamList(1), ApplyElement,
// Apply. Subclasses add entries only while the list exists. Virtual
// operations are declared in their numbered order. Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/records/param_list.h"

namespace qel {
class File;
}  // namespace qel

namespace qel::widget {

class RecordPlugin;

inline constexpr char kResourceBaseTypeName[] = "resource_base";
// BuildParamList / ReleaseParamList flag: make a new list / delete the list.
inline constexpr uint32_t kParamListRebuild = 0x1;

class ResourceBase : public GlobalHeapObject {
 public:
  ResourceBase() = default;
  ResourceBase(const ResourceBase&) = delete;
  ResourceBase& operator=(const ResourceBase&) = delete;

  virtual const char* GetTypeName() const;                          // 0
  virtual ~ResourceBase();                                          // 1, 2
  [[nodiscard]] virtual int32_t Apply();                            // 3
  [[nodiscard]] virtual int32_t IsBound();                          // 4
  [[nodiscard]] virtual int32_t BuildParamList(uint32_t flags);     // 5
  [[nodiscard]] virtual int32_t ReleaseParamList(uint32_t flags);   // 6
  [[nodiscard]] virtual int32_t ApplyPending();                     // 7
  virtual void Hook8() {}                                           // 8
  [[nodiscard]] virtual int32_t SetPlugin(RecordPlugin* plugin);    // 9
  [[nodiscard]] virtual int32_t ApplyElement(const CxmlElement& element);  // 10
  // Mode 1 and 2 stay, any other becomes 0; an empty file writes nothing
  // (each write counts as done). -1 without a list.
  [[nodiscard]] virtual int32_t DumpParams(const SharedRef<File>& file, int32_t mode,
                                           int32_t depth);  // 11

  // Ours: the last BuildParamList made its list with every entry (a record
  // without room for them would apply only part of its element).
  bool HasCompleteParams() const { return params_ != nullptr && params_->IsComplete(); }

  // The fields, in their order.
  std::unique_ptr<ParamList> params_;
  RecordPlugin* plugin_ = nullptr;  // not owned
  ResourceId id_;
  CxmlElement element_;

 protected:
  // The steps every BuildParamList starts with: a new list with bit 0 of
  // flags, then the list's type name and id. True while a list exists.
  bool BuildBaseParamList(uint32_t flags);
  // The list (or none) with its id pointed at the record's id name as it is
  // now: the name may have been replaced since the list was built, which
  // frees the text the list pointed to.
  ParamList* CurrentParams();
};

}  // namespace qel::widget
