/*
 * Runs queued writes on one thread, in batches. Queue stores a job and its promise under
 * m_queueMutex and wakes the thread. WriteJobs swaps out the whole queue, commits it as one
 * transaction, and fulfils every promise. When there is one job, or the group fails, it commits
 * job by job instead. The destructor sets m_bStopping, and the thread drains the queue before it
 * returns.
 */
#include "KSqlGroupWriter.h"

#include <iterator>

KSqlGroupWriter::~KSqlGroupWriter() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_bStopping = true;
    }
    m_wake.notify_one();
    if (m_writer.joinable())
        m_writer.join();
}

void KSqlGroupWriter::Start(std::unique_ptr<KSqlConnection> db) {
    m_pDb = std::move(db);
    m_writer = std::thread(&KSqlGroupWriter::WriteJobs, this);
}

bool KSqlGroupWriter::Commit(Jobs::const_iterator first, Jobs::const_iterator last) {
    bool written = true;
    const bool done = m_pDb->Transact([&] {
        // Reset on each run, because Transact may call this lambda again after a conflict.
        written = true;
        for (auto job = first; job != last; ++job) {
            if (!(*job)->work(*m_pDb)) {
                written = false;
                return KSqlEnd::kRollback;
            }
        }
        return KSqlEnd::kCommit;
    });
    return done && written;
}

void KSqlGroupWriter::WriteJobs() {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
        // The queue is empty here only when stopping, so every queued job is answered before the
        // thread ends.
        if (m_queue.empty())
            return;
        Jobs jobs;
        jobs.swap(m_queue);
        lock.unlock();
        // A single job skips the group attempt, which on failure would run it a second time.
        if (jobs.size() > 1 && Commit(jobs.begin(), jobs.end())) {
            for (const auto& job : jobs)
                job->done.set_value({true, {}});
        } else {
            for (auto job = jobs.begin(); job != jobs.end(); ++job) {
                // LastError is read right after this job's own commit, so it describes this job.
                const bool written = Commit(job, std::next(job));
                (*job)->done.set_value({written, written ? std::string() : m_pDb->LastError()});
            }
        }
        lock.lock();
    }
}

std::future<KSqlGroupWriter::Outcome> KSqlGroupWriter::Queue(Work work) {
    auto job = std::make_unique<Job>(Job{std::move(work), {}});
    std::future<Outcome> done = job->done.get_future();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Before Start, or once the destructor has begun, the job is answered at once instead of
        // waiting for ever.
        if (!m_writer.joinable() || m_bStopping) {
            job->done.set_value({false, "the database is not open"});
            return done;
        }
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
    return done;
}
