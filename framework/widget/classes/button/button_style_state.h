// What Button and PlaneButton keep of their style: the style type, which
// chooses the layouter, and the frame strip of the image (frame count and
// the time of one frame in milliseconds). Setting the style type installs
// its layouter through the owner's ApplyStyleType.
#pragma once

#include <cstdint>

namespace qel::widget {

template <class Owner>
class ButtonStyleState {
 public:
  void SetStyleType(int32_t style_type) {
    style_type_ = style_type;
    static_cast<Owner*>(this)->ApplyStyleType(style_type);
  }

  int32_t style_type() const { return style_type_; }
  int32_t frame_count() const { return frame_count_; }
  float frame_time() const { return frame_time_; }
  void set_frame_count(int32_t n) { frame_count_ = n; }
  void set_frame_time(float ms) { frame_time_ = ms; }

 protected:
  int32_t style_type_ = 1;
  int32_t frame_count_ = 0;
  float frame_time_ = 0.0f;
};

}  // namespace qel::widget
