// The two process-wide locks of the callback adapters. They serialise the engine callbacks of
// all jobs that run at once, so a question held open by one job pauses the others' progress.
// A job's own pause is waited out before its adapter takes the lock: it holds no other job.
#pragma once

#include <boost/thread/mutex.hpp>

boost::mutex& KExtractLock();
boost::mutex& KUpdateLock();
