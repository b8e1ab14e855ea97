#pragma once

#include <functional>

struct sqlite3;

namespace db {

// How long the program waits for a database file another program holds locked: one wait
// of at most the budget per user action, however many statements the action runs. After
// the wait has run out, every statement of the same action that meets the lock fails at
// once; the next action may wait again. Kept for the thread that runs the windows.
namespace busy {

constexpr int kDefaultBudgetMs = 5000;

// Puts the wait on a connection, in place of the driver's per-statement timeout.
void install(sqlite3 *handle);

// The user action is over (the event loop is idle again, or the user acts anew).
void endOfAction();

void setBudget(int ms);
int budget();

// Told true when an action begins to wait and false when that action is over, so that
// the windows can show a busy cursor meanwhile.
void setWaitHook(std::function<void(bool waiting)> hook);

// How many statements have had to wait so far.
int waitsBegun();

} // namespace busy
} // namespace db
