// The host's stand-in for the console's shared frame buffer (TovSharedFb).
//
// On the console a shared frame buffer is display memory that one process
// owns and others draw into: the owner announces each frame it draws and
// serves the draw requests pending for it; a client is given a frame (one
// of the buffers, by number) when the system wants one from it, draws it and
// hands it back. Here every party lives in one process: a program that
// creates a shared frame buffer is its owner, and tests stand in for the
// system and the other processes through shared_fb_testing.h (they post the
// frames a client is given, raise draw requests, and read what was
// announced and handed back).
//
// Handles: tovSharedFbCreate and tovSharedFbOpen answer a handle (> 0); the
// owner's is ended with tovSharedFbDestroy, a client's with
// tovSharedFbRelease. A client open finds the shared frame buffer made last
// and still alive. Memory is zeroed host memory, 4096-byte aligned, that
// lives until the owner destroys it.
//
// Results: 0 (or a count or handle where said) on success, a negative
// kTovSharedFb* code on failure, out records untouched then.
#pragma once

#include <cstdint>

inline constexpr int32_t kTovSharedFbErrorInvalidArgument = static_cast<int32_t>(0x80290101);
// A handle that is not open, or of the wrong party for the call.
inline constexpr int32_t kTovSharedFbErrorBadHandle = static_cast<int32_t>(0x80290102);
// A client open while no shared frame buffer exists.
inline constexpr int32_t kTovSharedFbErrorNotFound = static_cast<int32_t>(0x80290103);
// The system has no frame for the client now (tovSharedFbGetClientInfo), or
// a client hands back a frame it was not given (tovSharedFbClose).
inline constexpr int32_t kTovSharedFbErrorNoFrame = static_cast<int32_t>(0x80290104);
inline constexpr int32_t kTovSharedFbErrorNoMemory = static_cast<int32_t>(0x80290105);
// A draw request that is not to be served (tovSharedFbQueryA).
inline constexpr int32_t kTovSharedFbErrorRequestRefused = static_cast<int32_t>(0x80290106);

// The kind of shared frame buffer every caller asks for.
inline constexpr int32_t kTovSharedFbKindDisplay = 1;

// The owner's creation record (24 bytes on the console).
struct TovSharedFbParams {
  uint32_t record_size;  // sizeof(TovSharedFbParams)
  uint32_t memory_size;  // bytes, a multiple of 262144
  uint32_t reserved[4];
};

// One frame: where it is drawn, and how. The owner fills one to announce a
// frame; the system fills one for the frame it gives a client. Addresses
// are pointer-sized here (32-bit words on the console).
struct TovSharedFbFrame {
  void* frame;          // the colour buffer
  void* depth;          // the depth memory, or null
  void* second_frame;   // a second colour address of the frame (clients)
  void* secondary;      // the owner's memory behind its colour buffers
  uint32_t row_length;  // pixels
  uint32_t width;
  uint32_t height;
  uint32_t color_format;   // the colour format word of a supplied frame
  uint32_t buffer_number;  // 1-based
  void* sync;  // a supplied frame's sync object
  // Set to 1 by a client whose content is ready to be shown.
  uint32_t display_request;
};

// What a handle sees of the shared frame buffer.
struct TovSharedFbInfo {
  void* base;  // the memory
  uint32_t memory_size;
  uint32_t mode;  // the client's mode at open; 0 for the owner
  uint32_t color_format;
  uint32_t height;
  TovSharedFbFrame frame;  // the client's current frame (see GetClientInfo)
};

// ---- Owner ---------------------------------------------------------------------

// Makes a shared frame buffer of params->memory_size bytes; answers the
// owner's handle.
[[nodiscard]] int32_t tovSharedFbCreate(int32_t kind, const TovSharedFbParams* params);
// Ends the shared frame buffer: its memory goes, and its clients' handles
// stop working.
[[nodiscard]] int32_t tovSharedFbDestroy(int32_t handle);
// Announces the frame the owner draws now; answers how many draw requests
// are pending for it (0 or more). Each is then asked for with QueryA, and
// the frame ended with EndFrames.
[[nodiscard]] int32_t tovSharedFbWaitFrames(int32_t handle, const TovSharedFbFrame* frame);
// Asks for draw request `index` (0-based) of the announced frame: 0 when it
// is served (it drew into the frame), kTovSharedFbErrorRequestRefused when
// not, kTovSharedFbErrorInvalidArgument for an index past the pending ones.
[[nodiscard]] int32_t tovSharedFbQueryA(int32_t handle, int32_t index);
// Ends the announced frame; its requests are forgotten.
[[nodiscard]] int32_t tovSharedFbEndFrames(int32_t handle);
// The shared-buffer counter: how many frames the clients have handed back
// in all (0 or more).
[[nodiscard]] int32_t tovSharedFbQueryB(int32_t handle);

// ---- Client ----------------------------------------------------------------------

// Opens the shared frame buffer as a client of `mode` that draws frames of
// the colour format and height; answers the client's handle.
[[nodiscard]] int32_t tovSharedFbOpen(int32_t kind, int32_t mode, uint32_t color_format,
                                      uint32_t height);
// Closes the client's side: a frame still in hand is handed back first.
[[nodiscard]] int32_t tovSharedFbRelease(int32_t handle);
// Takes the next frame the system has for the client into info->frame;
// kTovSharedFbErrorNoFrame when there is none now (info untouched).
[[nodiscard]] int32_t tovSharedFbGetClientInfo(int32_t handle, TovSharedFbInfo* info);
// Hands the frame in hand back, as it now stands in `frame` (its display
// request word included); kTovSharedFbErrorNoFrame without one.
[[nodiscard]] int32_t tovSharedFbClose(int32_t handle, const TovSharedFbFrame* frame);

// ---- Both ------------------------------------------------------------------------

// The memory and, for a client, its open values and its current frame.
[[nodiscard]] int32_t tovSharedFbGetInfo(int32_t handle, TovSharedFbInfo* info);
