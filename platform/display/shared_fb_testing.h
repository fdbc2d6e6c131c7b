// Tests stand in for the system and the other processes of a shared frame
// buffer (tov_shared_fb.h). Each call works on the shared frame buffer made
// last and still alive; false (or nothing) when there is none.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/display/tov_shared_fb.h"

namespace platform {

// The system gives the client this frame at its next GetClientInfo.
bool PostSharedFbClientFrameForTesting(const TovSharedFbFrame& frame);
// Draw requests pending for the owner's next announced frame, in order:
// true for one that is served, false for one that is refused.
bool AddSharedFbRequestsForTesting(const std::vector<bool>& served);

// What the owner announced (WaitFrames) and the clients handed back
// (Close), oldest first.
std::vector<TovSharedFbFrame> SharedFbAnnouncedForTesting();
std::vector<TovSharedFbFrame> SharedFbHandedBackForTesting();
// How many frames the owner ended (EndFrames).
int SharedFbEndedForTesting();
// Base and size of the memory; null without a shared frame buffer.
void* SharedFbMemoryForTesting(size_t* size = nullptr);
// Open handles of every party, and shared frame buffers alive.
int SharedFbOpenHandlesForTesting();
int SharedFbLiveForTesting();

// Ends every shared frame buffer and handle, as in a fresh process.
void ResetSharedFbForTesting();

}  // namespace platform
