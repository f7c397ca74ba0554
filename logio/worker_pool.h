// Threads that stay for a whole batch run and take work in the order it is
// handed to them. The caller owns each task and waits for it before reusing
// or destroying it; the pool only runs them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hygrovant::logio {

class WorkerPool {
public:
    struct Task {
        // Called with the number of the worker that runs it (0 to threads-1),
        // so that a task can use scratch room of that worker's own.
        std::function<void(unsigned worker)> run;
        bool done = false;    // guarded by the pool
        bool waited = false;  // a Wait is blocked on it; guarded by the pool
    };

    // The threads start one another, each worker the next two, so that the
    // caller goes on (to read its input) while they are being made, and
    // eight are up after three rounds of making threads instead of seven.
    explicit WorkerPool(unsigned threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Finishes the tasks handed in and joins the threads.
    ~WorkerPool();

    unsigned Threads() const { return m_count; }
    // Queues `task`, which must stay alive until Wait(task) has returned.
    void Submit(Task& task);
    // Blocks until `task` has run.
    void Wait(Task& task);

private:
    // Starts the workers that `worker` makes, then works.
    void StartAndWork(unsigned worker);
    void Work(unsigned worker);

    const unsigned m_count;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_finished;
    std::deque<Task*> m_queue;
    bool m_stopping = false;
    bool m_firstStarted = false;  // worker 0 has made its workers
    std::thread m_first;          // worker 0
    // Workers 1 and on at [worker - 1], each written by the worker that
    // made it, worker (w - 1) / 2; joined in order, so that each slot is
    // read only after the thread that wrote it has ended.
    std::vector<std::thread> m_threads;
};

}  // namespace hygrovant::logio
