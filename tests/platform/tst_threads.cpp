#include "platform/base/threads.h"

#include <QTest>

#include <sched.h>

#include <stdexcept>

using namespace gv;

namespace {

QList<int> processorsIn(const cpu_set_t &set)
{
    QList<int> list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            list.append(cpu);
    }
    return list;
}

cpu_set_t setOf(const QList<int> &processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : processors)
        CPU_SET(cpu, &set);
    return set;
}

QList<int> ownProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? processorsIn(set) : QList<int>();
}

// The processors a thread started by asyncAside may run on, read on that thread once
// asyncAside has returned (the thread may start before its processors are set).
struct AsideResult
{
    QList<int> processors;
    int callerWasOn = -1; // -1 when the caller moved during the call
};

AsideResult startAside()
{
    std::promise<void> returned;
    std::shared_future<void> go = returned.get_future().share();
    const int before = sched_getcpu();
    std::future<QList<int>> seen = asyncAside([go] {
        go.wait();
        return ownProcessors();
    });
    const int after = sched_getcpu();
    returned.set_value();
    return {seen.get(), before == after ? before : -1};
}

} // namespace

class TestThreads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asideThreadKeepsOffTheCallersProcessor_data();
    void asideThreadKeepsOffTheCallersProcessor();
    void asyncAsideHandsOverValueAndException();

private:
    QList<int> m_allowed;
};

void TestThreads::init()
{
    m_allowed = ownProcessors();
    QVERIFY(!m_allowed.isEmpty());
}

void TestThreads::cleanup()
{
    const cpu_set_t all = setOf(m_allowed);
    sched_setaffinity(0, sizeof all, &all);
}

void TestThreads::asideThreadKeepsOffTheCallersProcessor_data()
{
    QTest::addColumn<int>("callerProcessors"); // 0: all the test may use
    QTest::newRow("one processor: the thread shares it") << 1;
    QTest::newRow("two processors: the thread takes the other") << 2;
    QTest::newRow("all processors: the thread takes the others") << 0;
}

void TestThreads::asideThreadKeepsOffTheCallersProcessor()
{
    QFETCH(int, callerProcessors);
    if (callerProcessors > m_allowed.size())
        QSKIP("this machine lets the test use fewer processors");
    const QList<int> callerMay =
        callerProcessors == 0 ? m_allowed : m_allowed.mid(0, callerProcessors);
    const cpu_set_t set = setOf(callerMay);
    QCOMPARE(sched_setaffinity(0, sizeof set, &set), 0);

    // A call during which the caller stayed on one processor, so that it is known which one
    // the thread keeps off.
    AsideResult result;
    for (int attempt = 0; attempt < 100 && result.callerWasOn < 0; ++attempt)
        result = startAside();
    QVERIFY(result.callerWasOn >= 0);

    QList<int> expected = callerMay;
    if (callerMay.size() > 1)
        expected.removeOne(result.callerWasOn);
    QCOMPARE(result.processors, expected);
}

void TestThreads::asyncAsideHandsOverValueAndException()
{
    QCOMPARE(asyncAside([] { return 42; }).get(), 42);
    std::future<int> failing = asyncAside([]() -> int { throw std::runtime_error("broken"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.get());
}

QTEST_GUILESS_MAIN(TestThreads)
#include "tst_threads.moc"
