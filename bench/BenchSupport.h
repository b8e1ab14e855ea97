#pragma once

#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace core {
class Frame;
}
namespace test {
class TestOffice;
}

namespace bench {

// The time of one run, in ms.
double elapsedMs(const std::function<void()> &run);
// The times of a few runs in their order; setup runs before each and is not timed.
std::vector<double> timesMs(int runs, const std::function<void()> &run, const std::function<void()> &setup = {});
double median(std::vector<double> ms);
inline double medianMs(int runs, const std::function<void()> &run, const std::function<void()> &setup = {})
{
    return median(timesMs(runs, run, setup));
}

// The office filled by the generator, its users let in without a login.
void fillOffice(test::TestOffice &office, int clients, int cases);
// The frame shown at the size the figures are taken at, the main menu in it.
void startFrame(core::Frame &frame);

// A connection of its own to the file, with the collation and val() the program's queries use.
sqlite3 *openStraight(const QString &path, int flags);

} // namespace bench
