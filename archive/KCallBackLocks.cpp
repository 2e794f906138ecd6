#include "KCallBackLocks.h"

#include <chrono>

namespace {

// Far longer than any progress call under the lock, far shorter than anybody answers a question.
constexpr std::chrono::milliseconds kMomentOfAnotherJob{250};

} // namespace

std::timed_mutex& KExtractLock() {
    static std::timed_mutex lock;
    return lock;
}

boost::mutex& KUpdateLock() {
    static boost::mutex lock;
    return lock;
}

std::unique_lock<std::timed_mutex> KTakeExtractLock(IQorArchive::KisExtractCallBack* target) {
    std::unique_lock<std::timed_mutex> lock(KExtractLock(), kMomentOfAnotherJob);
    if (lock.owns_lock())
        return lock;
    if (target)
        target->NotifyQuestionWait(KQuestionWait::Waiting);
    lock.lock();
    if (target)
        target->NotifyQuestionWait(KQuestionWait::Over);
    return lock;
}
