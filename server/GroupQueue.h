// Jobs waiting to be written together. Producers push; a writer thread takes every job waiting
// (up to a group's size) at once, so the jobs that arrive while one group commits make the next.
//
//   GroupQueue<std::shared_ptr<Job>> queue;
//   queue.Push(job);                                     // any thread
//   for (auto group = queue.TakeGroup(256); !group.empty(); group = queue.TakeGroup(256)) Commit(group);
//   queue.Stop();                                        // writers drain what waits, then get an empty group
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace server {

template <class Job>
class GroupQueue {
public:
    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        queued_.notify_one();
    }

    /// Waits for a job (or Stop) and takes up to `max` waiting jobs, oldest first. Empty only
    /// once stopped with nothing left waiting.
    std::vector<Job> TakeGroup(size_t max) {
        std::vector<Job> group;
        std::unique_lock lock(mutex_);
        queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        while (!jobs_.empty() && group.size() < max) {
            group.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
        }
        return group;
    }

    /// Wakes every writer; TakeGroup still hands out what waits, then empty groups.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
};

}  // namespace server
