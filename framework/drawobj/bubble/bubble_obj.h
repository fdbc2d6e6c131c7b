// BubbleObj: the draw object of a glass bubble that the effect world's panel
// and bubble renderer draws (the application icon's bubble). It owns one
// PanelInstanceRecord, keeps it current from the usual draw-object values,
// and each frame hands it to the renderer instead of queueing a draw.
//
// PanelObj is the type name of the panel variant of such objects, with the
// accessors of a panel record's four parameters; no class answers to it.
#pragma once

#include <cstdint>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/bubble/panel_instance_record.h"

namespace qel {

class BubbleObj : public DrawObj {
 public:
  static const char kTypeName[];
  static constexpr uint8_t kDrawIntoPrimaryPass = 0x01;
  static constexpr uint8_t kSecondKind = 0x02;
  static constexpr float kMinimumAlpha = 0.05f;

  explicit BubbleObj(uint32_t render_state);
  ~BubbleObj() override;

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override;
  // Index 0 only: the record's texture (its texture resource is dropped).
  void SetTexture(const RefPtr<Surface>& texture, int32_t index) override;
  void GetTexture(RefPtr<Surface>* texture, int32_t index) const override;
  // The size clamped to zero or more; the record's scale is the width given.
  void SetSize(const Vector4& size) override;
  void SetBubbleParams(const Vector4& params);

  void SetBubbleFlags(uint8_t flags) { bubble_flags_ = flags; }
  uint8_t GetBubbleFlags() const { return bubble_flags_; }
  // Null when it could not be allocated.
  PanelInstanceRecord* GetRecord() const { return record_; }

 private:
  PanelInstanceRecord* record_ = nullptr;
  uint8_t bubble_flags_ = 0;
};

// A panel record's four parameters.
struct PanelRecord {
  float params[4] = {};
};

class PanelObj {
 public:
  static const char kTypeName[];
  static void SetParams(PanelRecord* record, float a, float b, float c, float d);
  static Vector4 GetParams(const PanelRecord& record);
};

}  // namespace qel
