/*
 * The test reruns its own executable with --mistake and a name. main then runs the matching entry
 * of mistakes() in that child instead of the tests, and the parent reads the child's exit and
 * standard error. Each entry misuses one layer: a timer, a wait, event pumping or a message box
 * inside a tick, or a frame-engine job. A child that returns from makeMistake exits with 0, which
 * the parent counts as a failure.
 */
#include "link/frameengine.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/wait.h"
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <functional>
#include <map>

// Mistakes in the tool's own code stop the program at once with a message that names
// what went wrong. Each mistake is made in a child copy of this program.
namespace {

// A tick that runs `inside`: the first tick of a 1 ms timer.
void insideATick(const std::function<void()> &inside) {
    platform::Timer timer("Timer11", 1);
    timer.setTick([&] { inside(); });
    timer.setEnabled(true);
    // The condition never holds, so the only expected way out is the stop caused inside the tick;
    // otherwise the parent's 20 s wait for the child fails.
    platform::waitUntil("NeverEnds", [] { return false; });
}

const std::map<QString, std::function<void()>> &mistakes() {
    // The map is built on first use. Each key is both the name passed after --mistake and the
    // first column of a data row.
    static const std::map<QString, std::function<void()>> all{
        {"second tick",
         [] {
             platform::Timer timer("Timer21", 10);
             timer.setTick([] {});
             timer.setTick([] {});
         }},
        {"wait in a tick",
         [] { insideATick([] { platform::waitUntil("ReceiveUnmuted", [] { return true; }); }); }},
        {"events in a tick", [] { insideATick([] { platform::doEvents(); }); }},
        {"message box in a tick", [] { insideATick([] { platform::messageBox("x"); }); }},
        {"job registered twice",
         [] {
             FrameEngine engine;
             const auto job = [](const LiveFrame &) { return FrameFlow::Continue; };
             engine.addJob(Branch::Long, JobLivePetrol, job);
             // Adding the same job to the long branch a second time is the mistake.
             engine.addJob(Branch::Long, JobLivePetrol, job);
         }},
        {"job of the other branch",
         [] {
             FrameEngine engine;
             // The mistake is registering a job on the short branch when that branch's order does
             // not list it.
             engine.addJob(Branch::Short, JobLivePetrol,
                           [](const LiveFrame &) { return FrameFlow::Continue; });
         }},
    };
    return all;
}

int makeMistake(const QString &name) {
    // std::map::at throws on an unknown name, which also ends the child abnormally.
    mistakes().at(name)();
    return 0;  // the mistake went unnoticed
}

}  // namespace

class TestMisuse : public QObject {
    Q_OBJECT
private slots:
    void mistakeStopsTheProgram_data() {
        QTest::addColumn<QString>("mistake");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("second tick") << "second tick" << QStringList{"Timer21", "tick already"};
        QTest::newRow("wait in a tick")
            << "wait in a tick" << QStringList{"waitUntil(ReceiveUnmuted)", "tick of Timer11"};
        QTest::newRow("events in a tick")
            << "events in a tick" << QStringList{"doEvents", "tick of Timer11"};
        QTest::newRow("message box in a tick")
            << "message box in a tick" << QStringList{"messageBox", "tick of Timer11"};
        QTest::newRow("job registered twice")
            << "job registered twice" << QStringList{"job 328", "registered twice"};
        QTest::newRow("job of the other branch")
            << "job of the other branch" << QStringList{"job 328", "not in the short branch's order"};
    }
    void mistakeStopsTheProgram() {
        QFETCH(QString, mistake);
        QFETCH(QStringList, message);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--mistake", mistake});
        QVERIFY(child.waitForFinished(20000));
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        // Either a crash or a nonzero exit counts as stopped; the child's standard error is
        // printed when the check fails.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(said));
        for (const QString &part : message)
            QVERIFY2(said.contains(part), qPrintable(said));
    }
};

int main(int argc, char **argv) {
    // This is checked before QTest reads the arguments, so a child makes its mistake instead of
    // running the tests.
    if (argc >= 3 && QByteArray(argv[1]) == "--mistake") {
        QApplication app(argc, argv);
        return makeMistake(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestMisuse test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_misuse.moc"
