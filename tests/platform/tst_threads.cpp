#include "platform/base/threads.h"

#include <QTest>

#include <sched.h>

#include <stdexcept>
#include <thread>

using namespace gv;

namespace {

QList<int> ownProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QList<int> list;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            list.append(cpu);
    }
    return list;
}

bool noThreadToBeHad(std::function<void()> &)
{
    return false;
}

} // namespace

class TestThreads : public QObject
{
    Q_OBJECT
private slots:
    void noThreadIsPinned();
    void asyncAsideHandsOverValueAndException();
    void workRunsInlineWhenNoThreadCanBeMade();
};

void TestThreads::noThreadIsPinned()
{
    // Many helpers with next to no work: some end before their creator is done starting
    // them, which is where anything done to a thread by its handle lands on the wrong one.
    const QList<int> allowed = ownProcessors();
    QVERIFY(!allowed.isEmpty());
    for (int round = 0; round < 2000; ++round) {
        std::future<void> done = asyncAside([] {});
        if (round % 100 == 0) {
            // A helper may run wherever its creator may.
            QCOMPARE(asyncAside(ownProcessors).get(), allowed);
        }
        done.wait();
        QCOMPARE(ownProcessors(), allowed);
    }
}

void TestThreads::asyncAsideHandsOverValueAndException()
{
    QCOMPARE(asyncAside([] { return 42; }).get(), 42);
    std::future<int> failing = asyncAside([]() -> int { throw std::runtime_error("broken"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.get());
}

void TestThreads::workRunsInlineWhenNoThreadCanBeMade()
{
    const std::thread::id caller = std::this_thread::get_id();
    std::future<std::thread::id> ranOn =
        asyncAside([] { return std::this_thread::get_id(); }, noThreadToBeHad);
    QCOMPARE(ranOn.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QVERIFY(ranOn.get() == caller);

    std::future<int> failing =
        asyncAside([]() -> int { throw std::runtime_error("broken"); }, noThreadToBeHad);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.get());
}

QTEST_GUILESS_MAIN(TestThreads)
#include "tst_threads.moc"
