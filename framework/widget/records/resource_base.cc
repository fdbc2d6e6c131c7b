#include "framework/widget/records/resource_base.h"

#include "framework/resource/file/file.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {

const char* ResourceBase::GetTypeName() const { return kResourceBaseTypeName; }

ResourceBase::~ResourceBase() { (void)ReleaseParamList(~0u); }

int32_t ResourceBase::Apply() { return kWidgetOk; }

int32_t ResourceBase::IsBound() { return kWidgetOk; }

bool ResourceBase::BuildBaseParamList(uint32_t flags) {
  if ((flags & kParamListRebuild) != 0) {
    GlobalPtr<ParamList> made = MakeGlobal<ParamList>();
    params_ = made ? made.Take() : nullptr;
    if (params_ == nullptr) {
      // Without its list the record applies none of its values.
      tovKernelPrintf("[ERROR]%s: no memory for the parameter list\n", GetTypeName());
    }
  }
  if (params_ == nullptr) return false;
  params_->SetTypeName(GetTypeName());
  params_->SetId(id_.name.CStr());
  return true;
}

int32_t ResourceBase::BuildParamList(uint32_t flags) {
  (void)BuildBaseParamList(flags);
  return kWidgetOk;
}

int32_t ResourceBase::ReleaseParamList(uint32_t flags) {
  if ((flags & kParamListRebuild) != 0) params_.reset();
  return kWidgetOk;
}

int32_t ResourceBase::ApplyPending() {
  if (params_ != nullptr && params_->applyPending != 0) (void)Apply();
  if (params_ != nullptr) params_->applyPending = 0;
  return kWidgetOk;
}

int32_t ResourceBase::SetPlugin(RecordPlugin* plugin) {
  plugin_ = plugin;
  return kWidgetOk;
}

int32_t ResourceBase::ApplyElement(const CxmlElement& element) {
  if (params_ == nullptr) return kWidgetRefused;
  (void)params_->ApplyElement(element);
  return kWidgetOk;
}

ParamList* ResourceBase::CurrentParams() {
  if (params_ != nullptr) params_->SetId(id_.name.CStr());
  return params_.get();
}

int32_t ResourceBase::DumpParams(const SharedRef<File>& file, int32_t mode, int32_t depth) {
  ParamList* params = CurrentParams();
  if (params == nullptr) return kWidgetRefused;
  if (mode != kSerializeOpen && mode != kSerializeClose) mode = kSerializeClosed;
  return params->Serialize(file, mode, depth, file.Get() == nullptr ? 1 : 0);
}

}  // namespace qel::widget
