// DrawobjResource ("drawobj"): the settings every draw object shares, its
// colour and blend mode, applied to any number of target draw objects. The
// record and its targets refer to each other until either goes: a target
// leaves the list through the destroy listener the record installs on it,
// and the record's destructor takes its listeners off the remaining
// targets. The "planeobj" and "textobj" records derive from it.
#pragma once

#include <cstdint>
#include <list>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/resource_base.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

inline constexpr char kDrawobjResourceTypeName[] = "drawobj";

class DrawobjResource : public ResourceBase {
 public:
  DrawobjResource() { ResetDefaults(); }
  ~DrawobjResource() override;

  const char* GetTypeName() const override;  // 0
  [[nodiscard]] int32_t Apply() override;    // 3: 0; -1 without targets
  // 4: 0; -1 without targets.
  [[nodiscard]] int32_t IsBound() override { return ReadBack(); }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;  // 5
  // 12, 13: 0; -1 for no draw object.
  [[nodiscard]] virtual int32_t ApplyToDrawObj(DrawObj* object);
  [[nodiscard]] virtual int32_t ReadFromDrawObj(DrawObj* object);

  [[nodiscard]] int32_t ReadBack();
  // Colour (1, 1, 1, 1) and blend 1.
  void ResetDefaults();
  // 0 (also when already a target); -1 for none, or when both of the
  // object's destroy listeners are taken (it is not added then).
  [[nodiscard]] int32_t AddTarget(DrawObj* object);
  // 0; -1 for none or when it is no target. The object loses the record's
  // destroy listener.
  [[nodiscard]] int32_t RemoveTarget(DrawObj* object);
  static void OnTargetDestroyed(DrawObj* object, uintptr_t record);
  uint32_t TargetCount() const { return static_cast<uint32_t>(targets_.size()); }
  const std::list<DrawObj*>& targets() const { return targets_; }

  const char* name_ = nullptr;  // the style's attribute name; not owned
  uint32_t slot_id_ = 0;
  Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
  uint32_t blend_ = 1;

 protected:
  // The common part of every subclass's list: the base steps, "color" and
  // "blend". True while the list exists.
  bool BuildDrawobjParamList(uint32_t flags);

 private:
  bool Unlink(DrawObj* object);

  std::list<DrawObj*> targets_;  // not owned
};

}  // namespace qel::widget
