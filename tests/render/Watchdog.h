#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

/** A bounded wait for code that might deadlock: unless destroyed within the time given, it
    reports what hung and aborts the test process, so a hang fails fast instead of stalling
    the suite. Header-only. */
class Watchdog
{
public:
    Watchdog (std::string what, std::chrono::seconds limit)
        : guard ([this, what = std::move (what), limit] {
              std::unique_lock<std::mutex> l (lock);
              if (! woken.wait_for (l, limit, [this] { return finished; }))
              {
                  std::cerr << "hung: " << what << "\n";
                  std::abort();
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            finished = true;
        }
        woken.notify_all();
        guard.join();
    }

private:
    std::mutex lock;
    std::condition_variable woken;
    bool finished = false;
    std::thread guard; // last: starts once the members it uses exist
};
