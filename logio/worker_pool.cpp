#include "logio/worker_pool.h"

namespace hygrovant::logio {

WorkerPool::WorkerPool(unsigned threads)
    : m_count(threads < 1 ? 1 : threads), m_threads(m_count - 1) {
    // Making a thread costs its maker 100-200 us here (more while other
    // threads fault pages in), so the caller makes only worker 0. A new
    // thread is often queued on its maker's processor: were the caller to
    // go on reading there, worker 0 would wait for the caller's time slice
    // to end (1-2 ms) before making the others. So the caller waits until
    // worker 0 has made its two (about 0.2 ms), which then make the rest.
    m_first = std::thread([this] { StartAndWork(0); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_firstStarted; });
}

void WorkerPool::StartAndWork(unsigned worker) {
    for (const unsigned child : {2 * worker + 1, 2 * worker + 2}) {
        if (child < m_count)
            m_threads[child - 1] = std::thread([this, child] { StartAndWork(child); });
    }
    if (worker == 0) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_firstStarted = true;
        }
        m_finished.notify_all();
    }
    Work(worker);
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    // A worker's maker ends before it is joined, so its slot is written.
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

}  // namespace hygrovant::logio
