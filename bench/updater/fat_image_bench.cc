// Building a 256 MiB FAT32 image of 10,000 files (100 folders of 100 files,
// 1 to 8 KiB each, half of them with long names and numeric tails), against
// what one would otherwise do on a host: mkfs.fat and mcopy of the same tree
// into an image file, and plain file writes of the same bytes into a folder.
//
// Like with like: BM_FatImageWrittenOut builds each image in fresh memory
// and writes it out to an image file of the volume's size, sparse where the
// image holds only zeros, as mkfs.fat leaves its file; the in-memory row
// shows the builder's own cost.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "updater/engine/fat_image.h"
#include "updater/engine/updater_core.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kVolume = uint64_t{256} << 20;
// 2 KiB clusters: 256 MiB then needs FAT32.
constexpr uint32_t kClusterBytes = 2048;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

void* Alloc(size_t size, uint32_t) { return std::malloc(size == 0 ? 1 : size); }
void Free(void* block, uint32_t) { std::free(block); }
void* Memalign(size_t alignment, size_t size) {
  void* block = nullptr;
  return posix_memalign(&block, alignment, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

struct File {
  std::string folder;
  std::string name;
  std::vector<uint8_t> data;
};

const std::vector<File>& Files() {
  static const std::vector<File> files = [] {
    std::vector<File> out;
    uint32_t x = 12345;
    for (int d = 0; d < kFolders; ++d) {
      for (int f = 0; f < kFilesPerFolder; ++f) {
        char name[64];
        if (f % 2 == 0) {
          std::snprintf(name, sizeof(name), "f%05d.dat", d * kFilesPerFolder + f);
        } else {
          std::snprintf(name, sizeof(name), "a%05d entry with a long name.txt", d * kFilesPerFolder + f);
        }
        File file{"folder-" + std::to_string(d), name, {}};
        file.data.resize(1024 + (x % 7168));
        for (uint8_t& b : file.data) {
          x ^= x << 13;
          x ^= x >> 17;
          x ^= x << 5;
          b = static_cast<uint8_t>(x);
        }
        out.push_back(std::move(file));
      }
    }
    return out;
  }();
  return files;
}

uint64_t TotalBytes() {
  uint64_t total = 0;
  for (const File& f : Files()) total += f.data.size();
  return total;
}

// The tree as host files (below).
const std::string& HostTree();

bool EngineReady(benchmark::State& state) {
  static const updater::AllocatorTable table = {&Alloc, &Free, &Memalign};
  if (updater::UpdaterCore::GetState() == updater::kEngineNotInitialised &&
      updater::UpdaterCore::Init(&table) != 0) {
    state.SkipWithError("engine init");
    return false;
  }
  return true;
}

// The whole tree as an image in `memory`; false (with the error set) when a
// step fails.
bool BuildImage(benchmark::State& state, uint8_t* memory) {
  const std::vector<File>& files = Files();
  std::unique_ptr<updater::FatImage> image(new updater::FatImage());
  if (image->Init(512, kClusterBytes, kVolume, nullptr, 0x4A5C8B20, memory,
                  static_cast<uint32_t>(kVolume)) != 0 ||
      image->fat_type() != updater::FatImage::kFat32) {
    state.SkipWithError("init");
    return false;
  }
  for (int d = 0; d < kFolders; ++d) {
    uint64_t cluster = 0;
    const std::string folder = files[d * kFilesPerFolder].folder;
    if (image->MakeDirectory(folder.c_str(), {updater::FatEntryInfo::kDirectory, 262, 0},
                             &cluster) != 0) {
      state.SkipWithError("directory");
      return false;
    }
    updater::FatDirPosition saved;
    image->GetCurrentDir(&saved);
    image->SetCurrentDir({2, cluster, cluster});
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const File& file = files[d * kFilesPerFolder + f];
      const updater::FatEntryInfo entry = {updater::FatEntryInfo::kFile, 6,
                                           static_cast<uint32_t>(file.data.size())};
      if (image->AddFileFromMemory(file.name.c_str(), entry, file.data.data()) != 0) {
        state.SkipWithError("file");
        return false;
      }
    }
    image->SetCurrentDir(saved);
  }
  if (image->Finish() != 0) {
    state.SkipWithError("finish");
    return false;
  }
  return true;
}

void BM_FatImageInMemory(benchmark::State& state) {
  if (!EngineReady(state)) return;
  std::unique_ptr<uint8_t[]> memory(new uint8_t[kVolume]);
  for (auto _ : state) {
    if (!BuildImage(state, memory.get())) return;
    benchmark::DoNotOptimize(memory.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_FatImageInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes the image to `path` at the volume's size, skipping runs of zeros
// (the file is sized first, so they read back as zeros).
bool WriteSparse(const std::string& path, const uint8_t* image) {
  constexpr size_t kRun = 64 << 10;
  static const std::vector<uint8_t> zeros(kRun, 0);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(kVolume)) == 0;
  for (uint64_t at = 0; ok && at < kVolume; at += kRun) {
    if (std::memcmp(image + at, zeros.data(), kRun) == 0) continue;
    ok = ::pwrite(fd, image + at, kRun, static_cast<off_t>(at)) == static_cast<ssize_t>(kRun);
  }
  return ::close(fd) == 0 && ok;
}

void BM_FatImageWrittenOut(benchmark::State& state) {
  if (!EngineReady(state)) return;
  const std::string path = HostTree() + "/image-ours.fat";
  for (auto _ : state) {
    // Fresh memory each time, as a run of the program has.
    std::unique_ptr<uint8_t[]> memory(new uint8_t[kVolume]);
    if (!BuildImage(state, memory.get())) return;
    if (!WriteSparse(path, memory.get())) {
      state.SkipWithError("write-out");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

// The tree as host files, written once for the comparisons and removed at
// exit.
class HostTreeFolder {
 public:
  HostTreeFolder() {
    char pattern[] = "/tmp/qrt_fat_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root_ = pattern;
    const std::string tree = root_ + "/tree";
    for (const File& f : Files()) {
      fs::create_directories(tree + "/" + f.folder);
      std::ofstream(tree + "/" + f.folder + "/" + f.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
    }
  }
  ~HostTreeFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

const std::string& HostTree() {
  static const HostTreeFolder folder;
  return folder.root();
}

void BM_MkfsFatAndMcopy(benchmark::State& state) {
  const std::string root = HostTree();
  const std::string image = root + "/image.fat";
  const std::string command = "rm -f " + image + " && mkfs.fat -C -F 32 -S 512 -s 4 " + image +
                              " 262144 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -s -i " + image +
                              " " + root + "/tree/* ::/ >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("mkfs.fat or mcopy failed (are dosfstools and mtools installed?)");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_FatImageWrittenOut)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Wall time: the work happens in the child processes.
BENCHMARK(BM_MkfsFatAndMcopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlainFileWrites(benchmark::State& state) {
  const std::string root = HostTree() + "/plain";
  const std::vector<File>& files = Files();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    state.ResumeTiming();
    for (int d = 0; d < kFolders; ++d) fs::create_directories(root + "/" + files[d * kFilesPerFolder].folder);
    for (const File& f : files) {
      FILE* out = std::fopen((root + "/" + f.folder + "/" + f.name).c_str(), "wb");
      if (out == nullptr || std::fwrite(f.data.data(), 1, f.data.size(), out) != f.data.size()) {
        state.SkipWithError("write");
        if (out != nullptr) std::fclose(out);
        return;
      }
      std::fclose(out);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_PlainFileWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
