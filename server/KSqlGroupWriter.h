// One writer thread that commits the writes of many request threads on one connection, in the
// order they arrive. A request thread queues its write and waits for its commit; a plain mutex
// let a few threads take turns while others waited for hundreds of milliseconds. The writes
// that queued up during one commit go into the next one together: a database that flushes each
// commit to disk (PostgreSQL) pays that flush once for all of them. A write that fails must not
// take the others down with it: when a group fails, each of its writes is committed on its own
// and answered for itself.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "KSqlConnection.h"

class KSqlGroupWriter {
public:
    // One request's statements, run inside the group's transaction; false when they cannot be
    // written, which rolls the transaction back. It may run more than once (a retried or a
    // failed group), so it keeps no results of its own between runs.
    using Work = std::function<bool(KSqlConnection&)>;

    KSqlGroupWriter() = default;
    ~KSqlGroupWriter();
    KSqlGroupWriter(const KSqlGroupWriter&) = delete;
    KSqlGroupWriter& operator=(const KSqlGroupWriter&) = delete;

    struct Outcome {
        bool written;
        // Why not, when not written.
        std::string error;
    };

    // Takes the connection, whose schema is in place, and starts the writer thread.
    void Start(std::unique_ptr<KSqlConnection> db);
    // Safe to call from several threads; the outcome is there once work's statements are
    // committed or have failed.
    std::future<Outcome> Queue(Work work);

private:
    struct Job {
        Work work;
        std::promise<Outcome> done;
    };
    using Jobs = std::deque<std::unique_ptr<Job>>;

    void WriteJobs();
    // The statements of jobs [first, last) in one transaction; false stores none of them.
    bool Commit(Jobs::const_iterator first, Jobs::const_iterator last);

    std::unique_ptr<KSqlConnection> m_pDb;
    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    Jobs m_queue;
    bool m_bStopping = false;
    std::thread m_writer;
};
