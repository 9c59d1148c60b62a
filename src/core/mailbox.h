// The one-slot command mailbox to the player thread. A post replaces a command not yet taken.
// Post and take each hold a short lock, so a reader never sees a half-written text.
#ifndef VELMO_CORE_MAILBOX_H
#define VELMO_CORE_MAILBOX_H

#include <stddef.h>

#include "core/state.h"

extern char commandText[textSize];
extern Flag commandPending;

// Writes the whole text (cut to 1023 characters), then sets commandPending.
void postCommand(const char *text);

// Player-thread side. peekCommand copies the pending text into out (size bytes, zero-terminated)
// and returns the ticket of that post, or 0 when nothing is pending; the command stays pending.
// clearCommand, called after acting, empties the slot only if no later post has replaced the
// command meanwhile (that one stays pending); zeroText also zero-fills commandText.
unsigned peekCommand(char *out, size_t size);
void clearCommand(unsigned ticket, bool zeroText);

#endif
