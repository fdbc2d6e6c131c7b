// The registry of panel and bubble instances and its per-frame steps.
//
// Bubble draw objects register themselves (kind 0 or 1 bubbles, 2 panels)
// and hand their records to DrawInstance while they draw; the first
// registration makes the world create its panel renderer. Each frame
// UpdateModes switches the panel passes on or off from what was drawn in
// the frame before (so a bubble that stops drawing switches them off one
// frame later), and RenderWorld / RenderPanels ask for their renders.
//
// Instance ids are the registering object's address, pointer-sized.
// Main-loop thread only.
#pragma once

#include <cstdint>

namespace qel {

class BubbleObj;
struct PanelInstanceRecord;

class PanelInstances {
 public:
  static constexpr uint32_t kBubble = 0;
  static constexpr uint32_t kBubbleVariant = 1;
  static constexpr uint32_t kPanel = 2;

  // The second registration of an id changes nothing (not even its kind).
  static void Register(uintptr_t id, uint32_t kind);
  static void Unregister(uintptr_t id);
  // Draws a record of kind 0, 1 or 2 while anything is registered.
  static void DrawInstance(PanelInstanceRecord* record, uint32_t kind);

  static void UpdateModes();
  static void RenderWorld();
  static void RenderPanels();

  // What tests read.
  static bool IsInitialised();
  static int32_t BubbleCount();
  static int32_t PanelCount();
  static int32_t InstanceCount();
  static uint32_t DrawCount(uint32_t kind);
  // Back to the process-start state.
  static void ResetForTesting();

  // The bubble objects' port: register, unregister and draw a BubbleObj.
  static void InstallPort();
};

}  // namespace qel
