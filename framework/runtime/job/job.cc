/*
 * Stores the name and a cancel request that others poll.
 */
#include "framework/runtime/job/job.h"

namespace qel {

Job::Job(const char* name) : name_(name) {}

Job::~Job() = default;

void Job::Cancel() { cancel_requested_.store(true, std::memory_order_release); }

}  // namespace qel
