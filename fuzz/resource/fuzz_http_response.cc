// The HTTP file's response path: the status line, the headers, the body and
// the ranges as they arrive, through HttpFile, its readers (plain and
// ranged) and the platform library. The server is the target's own, on
// 127.0.0.1: each connection of a run is answered with the run's next
// response from the input, sent in the chunks the input marks, then closed.
//
//   byte 0     bits 0-1 the range options (none, bounded, open-ended, both),
//              bit 2 HEAD instead of GET, bit 3 open asynchronously
//   bytes 1-16 eight operations of two bytes (kind, argument) on the open
//              file: reads, seeks from every origin, size and stat, an
//              asynchronous read, a reopen, range options on and off
//   the rest   the responses, each ended by a 0 byte; a 1 byte inside one
//              marks where a chunk ends
//
// Nothing may crash, overrun or hang; a read answers at most what it was
// asked for.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_stat.h"
#include "framework/resource/http/http_file.h"
#include "framework/resource/http/http_file_open_params.h"
#include "framework/resource/http/http_reader_base.h"

namespace {

constexpr size_t kHeadBytes = 17;
constexpr int kWaitMs = 2000;  // no wait of the server lasts longer
constexpr ptrdiff_t kPausedChunks = 8;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The responses of one run, and which of them comes next. A connection
// whose request names another run's path is closed unanswered, so a late
// connection of an earlier run takes nothing from this one.
struct Script {
  std::mutex mutex;
  std::string path;
  std::vector<std::vector<std::string>> responses;  // each in chunks
  size_t next = 0;
};

Script& TheScript() {
  static Script* const script = new Script();
  return *script;
}

bool WaitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, kWaitMs) > 0;
}

// The request's head, or empty when the client went away first.
std::string ReadRequest(int fd) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    if (!WaitFor(fd, POLLIN)) return {};
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    request.append(buffer, static_cast<size_t>(n));
  }
  return request;
}

void Serve(int fd) {
  const std::string request = ReadRequest(fd);
  std::vector<std::string> chunks;
  {
    Script& script = TheScript();
    std::lock_guard<std::mutex> lock(script.mutex);
    const size_t space = request.find(' ');
    const bool ours = space != std::string::npos &&
                      request.compare(space + 1, script.path.size() + 1, script.path + " ") == 0;
    if (ours && script.next < script.responses.size()) chunks = script.responses[script.next++];
  }
  for (const std::string& chunk : chunks) {
    size_t sent = 0;
    while (sent < chunk.size()) {
      if (!WaitFor(fd, POLLOUT)) break;
      const ssize_t n = ::send(fd, chunk.data() + sent, chunk.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    if (sent < chunk.size()) break;
    // A pause, so that the chunk arrives on its own (the first few only).
    if (&chunk - chunks.data() < kPausedChunks) ::usleep(200);
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

uint16_t StartServer() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  Check(listener >= 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Check(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  Check(::listen(listener, 16) == 0);
  socklen_t length = sizeof address;
  Check(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
  std::thread([listener] {
    for (;;) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) continue;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      Serve(fd);
    }
  }).detach();
  return ntohs(address.sin_port);
}

uint16_t port = 0;
uint32_t run = 0;

void Operate(qel::HttpFile& file, const qel::HttpFileOpenParams& params, uint8_t kind,
             uint8_t argument) {
  static uint8_t buffer[8192];
  switch (kind % 8) {
    case 0: {
      const uint32_t count = 1 + argument * 29u;
      const int32_t n = file.Read(buffer, count);
      Check(n <= static_cast<int32_t>(count));
      break;
    }
    case 1: static_cast<void>(file.Seek(argument * 13, qel::kFileSeekSet)); break;
    case 2: static_cast<void>(file.Seek(int64_t{argument} - 128, qel::kFileSeekCur)); break;
    case 3: static_cast<void>(file.Seek(-int64_t{argument}, qel::kFileSeekEnd)); break;
    case 4: {
      qel::FileStat stat;
      static_cast<void>(file.GetSize());
      static_cast<void>(file.GetStat(&stat));
      break;
    }
    case 5: {
      const uint32_t count = 1 + argument * 31u;
      if (file.ReadAsync(buffer, count) == 0) {
        int64_t result = 0;
        Check(file.WaitAsync(&result) == 0);
        Check(result <= count);
      }
      break;
    }
    case 6:
      static_cast<void>(file.Close());
      static_cast<void>(file.Open(&params));
      break;
    default:
      if ((argument & 1) != 0) {
        static_cast<void>(file.SetOptions((argument & 6u) << 23));
      } else {
        static_cast<void>(file.ClearOptions((argument & 6u) << 23));
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  port = StartServer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes || size > 65536) return 0;
  const uint8_t flags = data[0];
  const std::string path = "/run" + std::to_string(++run);
  {
    Script& script = TheScript();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.path = path;
    script.responses.clear();
    script.next = 0;
    std::vector<std::string> chunks(1);
    for (size_t i = kHeadBytes; i < size; ++i) {
      if (data[i] == 0) {
        script.responses.push_back(std::move(chunks));
        chunks.assign(1, std::string());
      } else if (data[i] == 1) {
        chunks.emplace_back();
      } else {
        chunks.back() += static_cast<char>(data[i]);
      }
    }
    if (chunks.size() > 1 || !chunks[0].empty()) script.responses.push_back(std::move(chunks));
  }

  qel::HttpFileOpenParams params;
  params.connection = qel::String("http");
  params.server = qel::String("127.0.0.1");
  params.port = port;
  params.method = qel::String((flags & 4) != 0 ? "HEAD" : "GET");
  params.path = qel::String(path.c_str());
  params.flags = (flags & 3u) << 24;
  params.redirect = 0;  // a Location header never leads off this machine
  qel::SharedRef<qel::HttpFile> file = qel::HttpFile::Create();
  Check(static_cast<bool>(file));
  if ((flags & 8) != 0) {
    if (file->OpenAsync(&params) == 0) {
      int64_t result = 0;
      Check(file->WaitAsync(&result) == 0);
    }
  } else {
    static_cast<void>(file->Open(&params));
  }
  if (!file->IsOpened()) return 0;
  for (size_t op = 0; op < 8; ++op) Operate(*file, params, data[1 + 2 * op], data[2 + 2 * op]);
  static_cast<void>(file->Close());
  return 0;
}
