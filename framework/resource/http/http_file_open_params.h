// The open record of an HttpFile (kind 3): where the resource is, how to ask
// for it, and how the file reads it.
#pragma once

#include <cstdint>

#include "framework/resource/file/file_open_params.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/string/string.h"

namespace qel {

// Flag bits of the record. The range bits (kHttpRangeBounded,
// kHttpRangeOpenEnded, see http_reader_base.h) read through a range reader;
// the request flag bits (kHttpRequestFlagMask) go to the library.
inline constexpr uint32_t kHttpFileNoKeepConnection = 0x4000000;
// Clears the connection's template flag (the request then asks for no
// system proxy settings).
inline constexpr uint32_t kHttpFileClearTemplateFlag = 0x8000000;

struct HttpFileOpenParams : FileOpenParams {
  HttpFileOpenParams() : FileOpenParams(kFileTypeHttp) {}

  String connection;  // the scheme the library connects with ("http")
  String server;
  uint16_t port = 0;
  String method;  // "GET", "HEAD", ...
  String path;    // the request target
  String unused_text;
  // Becomes the "UserAgent" header unless the header lines hold one.
  String user_agent;
  // Becomes the "Referer" header unless the header lines hold one (the
  // reader does not send it).
  String referer;
  String extra1;  // kept by the reader, not sent
  String extra2;
  // Request headers, one "Name: value" line each.
  Array<String> header_lines;
  uint32_t unused_word = 0;
  const void* body = nullptr;  // copied by the reader
  uint32_t body_length = 0;
  uint32_t flags = 0;
  // 1 follow redirections, 0 do not, any other value: the library's default.
  int32_t redirect = -1;
  // The four optional request settings; negative: the library's default.
  int32_t settings[4] = {-1, -1, -1, -1};
};

}  // namespace qel
