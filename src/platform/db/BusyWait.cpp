/*
 * Gives SQLite a busy handler that spreads one waiting budget over the statements of a user
 * action: the first lock met sets a deadline in per-thread state, and endOfAction() clears it.
 */
#include "BusyWait.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>

namespace db::busy {

namespace {

struct State {
    QElapsedTimer clock;
    qint64 deadline = -1; // of the current action's wait; -1 while it has not waited
    int budgetMs = kDefaultBudgetMs;
    int waits = 0;
    std::function<void(bool)> hook;
};

State &state()
{
    thread_local State s;
    if (!s.clock.isValid())
        s.clock.start();
    return s;
}

int onBusy(void *, int attempt)
{
    State &s = state();
    const qint64 now = s.clock.elapsed();
    // With a budget of 5000 and a first lock at 1000 the deadline is 6000; a later statement of
    // that action that meets a lock at 6100 gets 0 and fails at once.
    if (s.deadline < 0) {
        s.deadline = now + s.budgetMs;
        if (s.hook)
            s.hook(true);
    }
    if (now >= s.deadline)
        return 0;
    if (attempt == 0)
        ++s.waits;
    sqlite3_sleep(static_cast<int>(std::min<qint64>(s.deadline - now, 20)));
    return 1;
}

} // namespace

void install(sqlite3 *handle)
{
    if (handle)
        sqlite3_busy_handler(handle, onBusy, nullptr);
}

void endOfAction()
{
    State &s = state();
    if (s.deadline < 0)
        return;
    s.deadline = -1;
    if (s.hook)
        s.hook(false);
}

void setBudget(int ms)
{
    state().budgetMs = std::max(ms, 0);
}

int budget()
{
    return state().budgetMs;
}

void setWaitHook(std::function<void(bool)> hook)
{
    state().hook = std::move(hook);
}

int waitsBegun()
{
    return state().waits;
}

} // namespace db::busy
