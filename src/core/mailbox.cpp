/*
 * Hands one text at a time from posting threads to the player thread. All three functions take
 * slotLock, and the ticket from a peek must be given back to clear the slot.
 */
#include "core/mailbox.h"

#include <mutex>
#include <string.h>

char commandText[textSize];
Flag commandPending{0};

namespace {
std::mutex slotLock;
unsigned postCount; // ticket of the latest post; never 0 once something was posted
} // namespace

void postCommand(const char *text) {
    std::lock_guard<std::mutex> hold(slotLock);
    size_t n = strnlen(text, textSize - 1);
    memcpy(commandText, text, n);
    commandText[n] = 0;
    // When the counter wraps from its largest value to 0 it moves on to 1, because a peek returns
    // 0 for an empty slot.
    if (++postCount == 0)
        postCount = 1;
    commandPending = 1;
}

unsigned peekCommand(char *out, size_t size) {
    std::lock_guard<std::mutex> hold(slotLock);
    if (!commandPending || size == 0)
        return 0;
    size_t n = strnlen(commandText, size - 1);
    memcpy(out, commandText, n);
    out[n] = 0;
    return postCount;
}

void clearCommand(unsigned ticket, bool zeroText) {
    std::lock_guard<std::mutex> hold(slotLock);
    if (ticket != postCount)
        return; // a newer command arrived after the peek
    commandPending = 0;
    if (zeroText)
        memset(commandText, 0, sizeof commandText);
}
