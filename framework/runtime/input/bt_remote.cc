/*
 * Turns pass-through key events of a remote into button masks for the current and the previous
 * frame. The read callback gathers presses and releases into a live mask; Update lets that
 * callback run, publishes the mask, hides keys while input is suspended or focus is lost, and then
 * clears the batch's press and release masks. Start and Stop register and remove the callback, and
 * all methods work on one shared module record that Init resets.
 */
#include "framework/runtime/input/bt_remote.h"

#include "framework/runtime/input/input_result.h"
#include "platform/appmgr/tov_appmgr.h"
#include "platform/input/tov_bt.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Leaves bit 0x80 out, so that press and release of a key compare equal: 0x44 and 0xC4 both give
// 0x44, and only the second counts as a release.
constexpr uint32_t kCodeMask = 0x17F;
constexpr uint32_t kReleasedFlag = 0x80;
// A link that keeps answering "read again" or full batches ends the read
// after this many reads; what is left arrives with the next notification.
constexpr int kMaxReadsPerCallback = 64;

struct KeyRow {
  uint32_t bit;
  uint32_t code;
};

constexpr KeyRow kKeys[] = {
    {kRemotePlay, kTovBtKeyPlay},       {kRemoteStop, kTovBtKeyStop},
    {kRemotePause, kTovBtKeyPause},     {kRemoteForward, kTovBtKeyForward},
    {kRemoteBackward, kTovBtKeyBackward}, {kRemoteFastForward, kTovBtKeyFastForward},
    {kRemoteRewind, kTovBtKeyRewind},
};

struct RemoteModule {
  int32_t mode = 0;
  int32_t callbackId = 0;
  uint32_t live = 0;  // written by the read callback
  uint32_t pressMask = 0;
  uint32_t releaseMask = 0;
  uint32_t current = 0;
  uint32_t previous = 0;
  uint32_t lastMasked = 0;
  uint32_t lastUnmasked = 0;
  uint32_t maskedButtons = 0;
  int32_t suspendCount = 0;
  int32_t resumeCount = 0;
  int32_t lastStatus = 0;
  uint8_t focusLost = 0;
};

RemoteModule g_remote;

void LogFailure(const char* operation, int32_t code) {
  tovKernelPrintf("[ERROR]BtRemote::%s: %08x\n", operation, static_cast<uint32_t>(code));
}

}  // namespace

void BtRemote::Init(int32_t mode) {
  g_remote = RemoteModule();
  g_remote.mode = mode;
}

int32_t BtRemote::Term() { return 0; }

int32_t BtRemote::Start() {
  if (g_remote.callbackId != 0) {
    LogFailure("Start", kBtRemoteAlreadyStarted);
    return kBtRemoteAlreadyStarted;
  }
  const int32_t id = tovThreadCreateCallback("TovQelBtrmRead", 0, &BtRemote::ReadCallback, nullptr);
  if (id < 0) return id;
  const int32_t rc = tovBtRegisterCallback(id, 0x2000, 0x2000, 0);
  if (rc < 0) {
    // Nothing stays half registered, so that the next start can succeed.
    (void)tovThreadDeleteCallback(id);
    return rc;
  }
  g_remote.callbackId = id;
  return rc;
}

int32_t BtRemote::Stop() {
  if (g_remote.callbackId == 0) {
    LogFailure("Stop", kBtRemoteNotStarted);
    return kBtRemoteNotStarted;
  }
  if (const int32_t rc = tovBtUnregisterCallback(); rc < 0) return rc;
  if (const int32_t rc = tovThreadDeleteCallback(g_remote.callbackId); rc < 0) return rc;
  // Reached only when both calls succeeded; after an error the module still counts as started.
  g_remote.callbackId = 0;
  g_remote.lastStatus = 0;
  return 0;
}

int32_t BtRemote::ReadCallback(int32_t, int32_t, int32_t, void*) {
  for (int reads = 0; reads < kMaxReadsPerCallback; ++reads) {
    TovBtEvent events[2];
    const int32_t n = tovBtReadEvent(events, 2);
    for (int32_t i = 0; i < n && i < 2; ++i) {
      if (events[i].type != kTovBtEventPassThrough) continue;
      const uint32_t code = events[i].code & kCodeMask;
      const bool released = (events[i].code & kReleasedFlag) != 0;
      for (const KeyRow& key : kKeys) {
        if (key.code != code) continue;
        if (released) {
          g_remote.live ^= key.bit;
          g_remote.releaseMask |= key.bit;
        } else {
          g_remote.live |= key.bit;
          g_remote.pressMask |= key.bit;
        }
      }
    }
    // A full batch may have more behind it, and a read-again answer is retried; a shorter batch or
    // any other error ends the read.
    if (n != 2 && n != kTovBtErrorReadAgain) break;
  }
  // A key pressed and released within the batch shows for one frame.
  g_remote.live |= g_remote.pressMask & g_remote.releaseMask;
  return 0;
}

void BtRemote::Update(const uint32_t** current, const uint32_t** previous) {
  // The read callback runs first, so that a key tapped since the last frame
  // is published in this one before the tap is taken back below.
  (void)tovThreadQueryD();

  g_remote.current = g_remote.live;
  g_remote.previous = g_remote.lastMasked;
  // The caller gets pointers into the module, so the masking further down still changes what it
  // sees, and so does each later Update.
  if (current != nullptr) *current = &g_remote.current;
  if (previous != nullptr) *previous = &g_remote.previous;
  const uint32_t unmasked = g_remote.current;

  if (g_remote.mode == 1) {
    TovAppMgrFocusStatus status{};
    if (tovAppMgrQueryA(&status) >= 0 && status.status != g_remote.lastStatus) {
      g_remote.focusLost = status.status >= 0 ? 1 : 0;
      g_remote.lastStatus = status.status;
    }
  }

  if (g_remote.suspendCount > 0 || g_remote.focusLost != 0) {
    g_remote.maskedButtons |= g_remote.current;
  }
  if (g_remote.resumeCount > 0) {
    // Resumes take effect only after the masking test above, so keys held in the frame of the
    // resume are masked too. Resume caps its count, which keeps this from going below zero.
    g_remote.suspendCount -= g_remote.resumeCount;
    g_remote.resumeCount = 0;
  }
  if (g_remote.maskedButtons != 0) {
    const uint32_t maskedBefore = g_remote.maskedButtons;
    // A masked key stays hidden after the resume until it is let go: with its bit set in
    // lastUnmasked and clear in unmasked, it leaves the mask here, and its next press is visible.
    g_remote.maskedButtons &= ~(g_remote.lastUnmasked & ~unmasked);
    g_remote.current &= ~maskedBefore;
  }
  g_remote.lastMasked = g_remote.current;
  g_remote.lastUnmasked = unmasked;

  // Takes back a tap: the press set the bit, the release cleared it, the callback set it again for
  // this frame, and the toggle leaves it 0 for the next.
  g_remote.live ^= g_remote.pressMask & g_remote.releaseMask;
  g_remote.pressMask = 0;
  g_remote.releaseMask = 0;
}

void BtRemote::Suspend() { ++g_remote.suspendCount; }

void BtRemote::Resume() {
  if (g_remote.resumeCount < g_remote.suspendCount) ++g_remote.resumeCount;
}

uint32_t BtRemote::GetState() { return g_remote.maskedButtons; }

}  // namespace qel
