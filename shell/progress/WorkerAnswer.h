// A question a worker thread asks the main thread and waits for. The main thread answers through
// a Reply; a Reply that is dropped unanswered (its window closed, the dialog gone, the event
// never delivered) answers the fallback, so a worker never waits forever.
#pragma once

#include <memory>
#include <mutex>

#include "Dispatch.h"

template <typename T> class WorkerAnswer {
    struct State {
        std::mutex lock;
        bool answered = false;
        T value{};
        platform::dispatch::Semaphore ready;

        void set(T answer) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (answered)
                    return;
                answered = true;
                value = std::move(answer);
            }
            ready.signal();
        }
    };

public:
    class Reply {
    public:
        Reply(std::shared_ptr<State> state, T fallback)
            : m_state(std::move(state)), m_fallback(std::move(fallback)) {}
        ~Reply() { m_state->set(m_fallback); }
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;

        // The first answer counts.
        void answer(T value) const { m_state->set(std::move(value)); }

    private:
        std::shared_ptr<State> m_state;
        T m_fallback;
    };

    explicit WorkerAnswer(T fallback) : m_fallback(std::move(fallback)) {}

    // The one reply for this question; the worker keeps no reference to it.
    std::shared_ptr<Reply> reply() const { return std::make_shared<Reply>(m_state, m_fallback); }

    // On the worker thread only: blocks until the reply has answered or is gone.
    T wait() {
        m_state->ready.wait();
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->value;
    }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
    T m_fallback;
};
