#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace quendra {

/// A mutex that lends its holder the priority of whoever waits for it (PTHREAD_PRIO_INHERIT): a
/// thread of normal priority that holds it while a real-time thread waits runs at the waiter's
/// priority until it lets go, so no busy process can keep the waiter waiting.
class PriorityInheritingMutex {
public:
    PriorityInheritingMutex() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~PriorityInheritingMutex() { pthread_mutex_destroy(&mutex_); }
    PriorityInheritingMutex(const PriorityInheritingMutex&) = delete;
    PriorityInheritingMutex& operator=(const PriorityInheritingMutex&) = delete;
    void lock() { pthread_mutex_lock(&mutex_); }
    /// Takes it only when nobody holds it; never waits.
    bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
    void unlock() { pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t mutex_;
};

/// Hands values from one producing thread to one consuming thread, in order, none lost. The
/// producer (a real-time acquisition) neither allocates nor takes a lock as long as the consumer
/// keeps up: the values go into a ring allocated (and touched) up front. Only when the ring is full
/// does the producer put values aside in a spill, under a priority-inheriting mutex, allocating as
/// the spill grows; the consumer takes the spill after the ring, and the ring is used again after
/// that. Memory is freed by the thread that allocated it (the spill keeps its room). Which thread
/// produces may change while no value is being handed over, if the change is ordered (a mutex both
/// threads take); the same holds for the consumer.
template <typename T>
class HandOff {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    /// `capacity` is rounded up to a power of two.
    explicit HandOff(std::size_t capacity) {
        std::size_t size = 1;
        while (size < capacity) size *= 2;
        ring_ = std::make_unique<T[]>(size);  // value-initialised: its pages are in memory from here on
        mask_ = size - 1;
    }

    /// Producer: hands `value` over. True when the consumer is to be woken: it has not been woken
    /// since it last took the values.
    bool push(const T& value) {
        if (spilling_.load(std::memory_order_acquire) || !pushToRing(value)) {
            std::lock_guard guard(spillMutex_);
            // The consumer may have emptied the ring and taken the spill meanwhile.
            if (spilling_.load(std::memory_order_relaxed) || !pushToRing(value)) {
                spill_.push_back(value);
                spilling_.store(true, std::memory_order_release);
            }
        }
        return !woken_.exchange(true, std::memory_order_acq_rel);
    }

    /// Consumer: passes every value handed over when it is called to `take`, in order. `take` may
    /// call take() again (through whatever it sets off); the order stays.
    template <typename Take>
    void take(Take&& take) {
        woken_.exchange(false, std::memory_order_acq_rel);
        if (spilling_.load(std::memory_order_acquire)) moveSpillToBacklog();
        std::size_t count = backlog_.size() + inRing();
        for (; count > 0; --count) {
            T value;
            if (!backlog_.empty()) {
                value = backlog_.front();
                backlog_.pop_front();
            } else if (!popFromRing(value)) {
                break;  // taken by a call from within `take`
            }
            take(value);
        }
    }

    /// Consumer: how many values the producer has had to put aside so far.
    std::size_t spilled() const { return spilledCount_; }

private:
    bool pushToRing(const T& value) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) > mask_) return false;
        ring_[tail & mask_] = value;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool popFromRing(T& value) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        value = ring_[head & mask_];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    std::size_t inRing() const { return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_relaxed); }
    /// While the spill is in use the producer hands over through it alone: the ring's values come
    /// first, then the spill's.
    void moveSpillToBacklog() {
        std::lock_guard guard(spillMutex_);
        T value;
        while (popFromRing(value)) backlog_.push_back(value);
        backlog_.insert(backlog_.end(), spill_.begin(), spill_.end());
        spilledCount_ += spill_.size();
        spill_.clear();
        spilling_.store(false, std::memory_order_release);
    }

    std::unique_ptr<T[]> ring_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::size_t> head_{0};  ///< next value the consumer takes
    alignas(64) std::atomic<std::size_t> tail_{0};  ///< next place the producer fills
    std::atomic<bool> woken_{false};
    std::atomic<bool> spilling_{false};
    PriorityInheritingMutex spillMutex_;
    std::vector<T> spill_;   ///< the producer's, under spillMutex_
    std::deque<T> backlog_;  ///< the consumer's: values taken over from the spill, not yet passed on
    std::size_t spilledCount_ = 0;
};

}  // namespace quendra
