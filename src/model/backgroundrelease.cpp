/*
 * A single worker thread drops batches of shared references in the order they arrive, so the
 * caller never runs their destructors itself. Handing over queues a batch and raises one counter;
 * the worker raises a second once the batch is gone. Waiting means sleeping until the two counters
 * agree.
 */
#include "model/backgroundrelease.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

class ReleaseThread {
public:
    ~ReleaseThread()
    {
        {
            std::lock_guard<std::mutex> const lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void hand(std::vector<std::shared_ptr<void>> objects)
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        // Started under the lock by the first batch; the new thread blocks on the mutex until that
        // batch is queued.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_queue.push_back(std::move(objects));
        ++m_handed;
        m_work.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With nothing ever handed over, 0 equals 0 and this returns at once.
        m_done.wait(lock, [this] { return m_released == m_handed; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping alone does not end the loop: batches still queued are released first.
            if (m_queue.empty())
                return;
            std::vector<std::shared_ptr<void>> objects = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            // Unlocked, so that long destructors don't hold up hand().
            objects.clear();
            lock.lock();
            // Counted after the clear, because an empty queue may still mean a batch being freed.
            ++m_released;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::vector<std::shared_ptr<void>>> m_queue;
    unsigned long long m_handed = 0;
    unsigned long long m_released = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

ReleaseThread& releaseThread()
{
    // Made at the first close and ended at exit, after the queue has run dry.
    static ReleaseThread thread;
    return thread;
}

} // namespace

void releaseInBackground(std::vector<std::shared_ptr<void>> objects)
{
    if (!objects.empty())
        releaseThread().hand(std::move(objects));
}

void waitForBackgroundRelease()
{
    releaseThread().wait();
}
