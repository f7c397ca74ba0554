#include "logio/worker_pool.h"

namespace hygrovant::cli {

WorkerPool::WorkerPool(unsigned threads) : m_count(threads < 1 ? 1 : threads) {
    // Making a thread costs the caller tens of microseconds; worker 0 makes
    // the rest while the caller reads the first lines, and works itself
    // once they are started. Joining it is what makes m_threads complete
    // for the destructor.
    m_first = std::thread([this] {
        m_threads.reserve(m_count - 1);
        for (unsigned i = 1; i < m_count; ++i) m_threads.emplace_back([this, i] { Work(i); });
        Work(0);
    });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    m_first.join();
    for (std::thread& t : m_threads) t.join();
}

void WorkerPool::Submit(Task& task) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        task.done = false;
        task.waited = false;
        m_queue.push_back(&task);
    }
    m_queued.notify_one();
}

void WorkerPool::Wait(Task& task) {
    std::unique_lock<std::mutex> lock(m_mutex);
    task.waited = true;
    m_finished.wait(lock, [&] { return task.done; });
    task.waited = false;
}

void WorkerPool::Work(unsigned worker) {
    for (;;) {
        Task* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Tasks already handed in still run when the pool is stopping.
            if (m_queue.empty()) return;
            task = m_queue.front();
            m_queue.pop_front();
        }
        task->run(worker);
        bool waited = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            task->done = true;
            waited = task->waited;
        }
        // Only a waiter of this very task needs waking; the others go on
        // sleeping instead of checking their own task each time.
        if (waited) m_finished.notify_all();
    }
}

}  // namespace hygrovant::cli
