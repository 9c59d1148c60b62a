// Starting the library's long-lived threads.
#pragma once
#include <future>
#include <thread>
#include <utility>

namespace soundlib {

// Starts a detached thread that runs `body` for the rest of the process, and returns only once the
// thread is running. Under Wine a process that ends while one of its threads is still being set up
// can crash on its way out, so no call of ours returns with a thread of ours half-started.
template <class Body> void startLongLivedThread(Body body) {
    std::promise<void> running;
    std::future<void> started = running.get_future();
    std::thread([body = std::move(body), running = std::move(running)]() mutable {
        running.set_value();
        body();
    }).detach();
    started.wait();
}

} // namespace soundlib
