// The library's two worker threads: the decode thread keeps every stream's read-ahead full, and
// the callback thread runs the callbacks that the mixer queues, with no lock held, so a callback
// that blocks stalls nothing but later callbacks.
#include "engine.h"
#include "thread_start.h"
#include <deque>
#include <windows.h>
#include <thread>

namespace soundlib {

namespace {

struct EventQueue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<StreamEvent> events;
};

EventQueue &queue() {
    static EventQueue *q = new EventQueue; // never destroyed: its thread outlives static destructors
    return *q;
}

// Runs at normal priority: with it raised, test processes under Wine crashed now and then at exit.
void decodeLoop() {
    Engine &e = engine();
    std::vector<std::shared_ptr<Stream>> work;
    for (;;) {
        {
            std::unique_lock<std::mutex> g(e.lock);
            e.decodeWake.wait_for(g, std::chrono::milliseconds(20));
            work.clear();
            for (auto &kv : e.streams)
                work.push_back(kv.second);
        }
        // Round-robin one chunk per stream until every fifo is full, so no stream waits for another.
        bool busy = true;
        while (busy) {
            busy = false;
            for (auto &s : work)
                busy |= decodeSome(*s);
        }
        work.clear(); // a closed stream's memory goes with its last reference
    }
}

bool streamOpen(uintptr_t id) {
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    return e.streams.count(id) != 0;
}

void callbackLoop() {
    EventQueue &q = queue();
    for (;;) {
        StreamEvent ev;
        {
            std::unique_lock<std::mutex> g(q.lock);
            q.wake.wait(g, [&] { return !q.events.empty(); });
            ev = std::move(q.events.front());
            q.events.pop_front();
        }
        if (!streamOpen(ev.stream)) // closed after the event left the queue
            continue;
        void *buffer = ev.sync ? const_cast<char *>(ev.name.c_str()) : nullptr;
        int len = ev.sync ? int(ev.name.size()) : 0;
        ev.callback(reinterpret_cast<FSOUND_STREAM *>(ev.stream), buffer, len, ev.user);
    }
}

} // namespace

void startWorkerThreads() {
    startLongLivedThread(decodeLoop);
    startLongLivedThread(callbackLoop);
}

void postEvent(StreamEvent e) {
    EventQueue &q = queue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.events.push_back(std::move(e));
    }
    q.wake.notify_one();
}

void dropEvents(uintptr_t stream) {
    EventQueue &q = queue();
    std::lock_guard<std::mutex> g(q.lock);
    for (auto it = q.events.begin(); it != q.events.end();)
        it = it->stream == stream ? q.events.erase(it) : it + 1;
}

} // namespace soundlib
