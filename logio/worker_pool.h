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
        std::function<void()> run;
        bool done = false;  // guarded by the pool
    };

    explicit WorkerPool(unsigned threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Finishes the tasks handed in and joins the threads.
    ~WorkerPool();

    // Queues `task`, which must stay alive until Wait(task) has returned.
    void Submit(Task& task);
    // Blocks until `task` has run.
    void Wait(Task& task);

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_finished;
    std::deque<Task*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace hygrovant::logio
