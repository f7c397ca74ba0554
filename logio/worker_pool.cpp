#include "logio/worker_pool.h"

namespace hygrovant::logio {

WorkerPool::WorkerPool(unsigned threads) {
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void WorkerPool::Submit(Task& task) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        task.done = false;
        m_queue.push_back(&task);
    }
    m_queued.notify_one();
}

void WorkerPool::Wait(Task& task) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [&] { return task.done; });
}

void WorkerPool::Work() {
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
        task->run();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            task->done = true;
        }
        m_finished.notify_all();
    }
}

}  // namespace hygrovant::logio
