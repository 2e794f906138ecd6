#include "KCallBackLocks.h"

boost::mutex& KExtractLock() {
    static boost::mutex lock;
    return lock;
}

boost::mutex& KUpdateLock() {
    static boost::mutex lock;
    return lock;
}
