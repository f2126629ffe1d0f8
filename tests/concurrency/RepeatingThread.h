#pragma once

// One of the host's threads in a concurrency test: repeats a step until stopped, counting rounds.
#include "tools/shared/PendingMessages.h"

#include <atomic>
#include <functional>
#include <thread>

class RepeatingThread
{
public:
    explicit RepeatingThread (std::function<void()> stepToRepeat)
        : step (std::move (stepToRepeat)),
          thread ([this]
                  {
                      while (! stopRequested.load())
                      {
                          step();
                          ++rounds;
                      }
                  })
    {
    }

    ~RepeatingThread() { stop(); }

    void stop()
    {
        stopRequested = true;

        if (thread.joinable())
            thread.join();
    }

    long getRounds() const { return rounds.load(); }

private:
    std::function<void()> step;
    std::atomic<bool> stopRequested { false };
    std::atomic<long> rounds { 0 };
    std::thread thread; // last: it starts running once everything above exists
};

// The message thread's share: repeats a step, delivering some of the framework's pending messages
// (timers, asynchronous updates) after each, until it has run at least minRounds times and every
// other thread has too. Returns the rounds run. The other threads may post messages as fast as
// they are delivered, so each round delivers a bounded number.
inline long runOnMessageThreadAlongside (std::initializer_list<const RepeatingThread*> others, long minRounds,
                                         const std::function<void (long round)>& step)
{
    const auto othersDone = [&]
    {
        for (const auto* other : others)
            if (other->getRounds() < minRounds)
                return false;

        return true;
    };

    constexpr int kMessagesPerRound = 64;
    long round = 0;

    for (; round < minRounds || ! othersDone(); ++round)
    {
        step (round);

        for (int i = 0; i < kMessagesPerRound && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    return round;
}
