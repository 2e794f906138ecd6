// The two process-wide locks of the callback adapters. They serialise the engine callbacks of
// all jobs that run at once, so a question held open by one job pauses the others' progress.
// A job's own pause is waited out before its adapter takes the lock: it holds no other job.
#pragma once

#include <boost/thread/mutex.hpp>
#include <mutex>

#include "IQorArchive.h"

std::timed_mutex& KExtractLock();
boost::mutex& KUpdateLock();

// Takes the extraction lock. Another job's progress call keeps it for a moment only; one that is
// still kept after that is a question open in another window, and the waiting job's target hears
// Waiting before it waits on and Over once the lock is its own.
std::unique_lock<std::timed_mutex> KTakeExtractLock(IQorArchive::KisExtractCallBack* target);
