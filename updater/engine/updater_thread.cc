#include "updater/engine/updater_thread.h"

#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr int32_t kWorkerPriority = 0;
constexpr uint32_t kWorkerStackSize = 16384;

}  // namespace

int32_t CreateUpdaterThread(TovThreadEntry entry, const void* arg_block, uint32_t arg_size,
                            int32_t* thread_id) {
  const int32_t id =
      tovKernelCreateThread("TovUpdaterSub", entry, kWorkerPriority, kWorkerStackSize, 0, 0, nullptr);
  *thread_id = id;
  if (id < 0) {
    LogFailure(kSourceUpdaterThread, 203, " : %x\n", static_cast<unsigned>(id));
    return id;
  }
  const int32_t rc = tovKernelStartThread(id, arg_size, arg_block);
  if (rc < 0) {
    LogFailure(kSourceUpdaterThread, 209, " : %x\n", static_cast<unsigned>(rc));
    (void)tovThreadDelete(id);
    return rc;
  }
  return 0;
}

int32_t JoinUpdaterThread(int32_t thread_id, int32_t* exit_status) {
  const int32_t rc = tovKernelWaitThreadEnd(thread_id, exit_status, nullptr);
  if (rc < 0) {
    LogFailure(kSourceUpdaterThread, 219, " : %x\n", static_cast<unsigned>(rc));
  }
  (void)tovThreadDelete(thread_id);
  return rc;
}

}  // namespace updater
