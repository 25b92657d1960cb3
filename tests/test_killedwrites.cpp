#include "calibration/mappointfiles.h"
#include "platform/files.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "settings/numberfile.h"
#include "shell/form1.h"
#include "support/messages.h"
#include "support/temproot.h"
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cmath>
#include <unistd.h>

// The road calibration's map point files and the settings saves against real kills: a
// child process records maps and leaves the page again and again, or saves a settings
// file, and dies by SIGKILL, at a chosen step of its file work or at a random moment.
// Afterwards, as the next start finds them, the maps are the old pair or the new pair,
// whole, and no temporary file of a save stays behind.
namespace {

// The recording child writes generation g of the petrol map, g = 0..999 and then
// round again, point k at MAP 200 + g and petrol time (g mod 10) + k / 1000: a map of
// one generation and a map mixed from two can be told apart.
constexpr int Generations = 1000;
MapPoint pointOf(int generation, int k) { return {200.0 + generation, (generation % 10) + k / 1000.0}; }

// What a map holds: -1 for no point, else its generation, and whether its points are
// that generation's from the first on, in order.
struct Generation {
    int number = -1;
    qsizetype points = 0;
    bool ordered = true;
};
Generation generationOf(const MapPoints &points) {
    Generation g;
    g.points = qsizetype(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const int number = int(std::lround(points[k].map)) - 200;
        if (k == 0)
            g.number = number;
        if (number != g.number || std::abs(points[k].petrolTime - pointOf(number, int(k)).petrolTime) > 1e-6)
            g.ordered = false;
    }
    return g;
}

// The child: visits of the road page, each adding `points` petrol points to the map a
// crash left (or to a new generation) and leaving the page; `visits` 0 goes on until it
// is killed. killAt > 0 kills the child itself just before its killAt-th file step
// (write, flush, rename).
int recordingChild(int killAt, int visits, int points) {
    int steps = 0;
    if (killAt > 0)
        platform::setWriteFault([&](platform::WriteStep) {
            if (++steps == killAt)
                ::raise(SIGKILL);
            return 0;
        });
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int visit = 0; visits == 0 || visit < visits; ++visit) {
        MapPointFiles files;
        if (!files.openForRecording())
            return 3;
        const Generation current = generationOf(MapPointFiles::currentPetrol().points);
        const Generation previous = generationOf(MapPointFiles::previousPetrol().points);
        const int generation = current.number >= 0 ? current.number : (previous.number + 1) % Generations;
        for (int k = 0; k < points; ++k)
            if (!files.appendPetrol(pointOf(generation, int(current.points) + k)))
                return 4;
        files.leave();
    }
    return 0;
}

// The child of a save: writes a settings file again and again; killAt > 0 kills it just
// before the killAt-th flush, when the temporary file is written and not yet renamed.
int savingChild(int killAt) {
    int flushes = 0;
    platform::setWriteFault([&](platform::WriteStep step) {
        if (step == platform::WriteStep::Flush && ++flushes == killAt)
            ::raise(SIGKILL);
        return 0;
    });
    const QString path = platform::hostPath(platform::UserFilesFolder + QStringLiteral("car.clb"));
    for (int n = 0;; ++n)
        if (platform::writeFileAtomically(path, QByteArray(4096, char('a' + n % 26))) != platform::WriteError::None)
            return 3;
}

QProcess *startChild(QObject *parent, const QStringList &arguments) {
    auto *child = new QProcess(parent);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), arguments);
    return child;
}

}  // namespace

class TestKilledWrites : public QObject {
    Q_OBJECT

    // The maps as the next start finds them, after it has finished a rotation that was
    // under way: the previous map whole and of one generation, the current map that
    // generation's successor, from its first point on. `sawHalfRotation` notes a kill
    // between the two renames.
    void checkMapsWhole(const TempRoot &root, bool *sawHalfRotation = nullptr) {
        if (sawHalfRotation && QFile::exists(root.systemFile("petex.rotating")) &&
            !QFile::exists(root.systemFile("petx.txt")) && QFile::exists(root.systemFile("pety.txt")))
            *sawHalfRotation = true;
        MapPointFiles::finishRotation();
        QVERIFY(!QFile::exists(root.systemFile("petex.rotating")));
        const MapPairs previous = MapPointFiles::previousPetrol();
        const Generation before = generationOf(previous.points);
        QVERIFY(previous.complete);
        QVERIFY2(before.ordered, "the previous map holds one generation");
        QCOMPARE(root.systemFileLines("petex.txt"), root.systemFileLines("petey.txt"));
        const Generation now = generationOf(MapPointFiles::currentPetrol().points);
        QVERIFY2(now.ordered, "the current map holds one generation");
        if (now.number >= 0)
            QCOMPARE(now.number, (before.number + 1) % Generations);
    }

    // The state each run starts from: the previous map of generation 0 (five points) and
    // a current map of generation 1 with two points.
    void startingMaps(const TempRoot &root) {
        const auto write = [&](const char *xName, const char *yName, int generation, int points) {
            QStringList xs, ys;
            for (int k = 0; k < points; ++k) {
                xs << platform::fileNumberText(pointOf(generation, k).map);
                ys << platform::fileNumberText(pointOf(generation, k).petrolTime);
            }
            QVERIFY(writeLinesAtomically(root.systemFile(xName), xs));
            QVERIFY(writeLinesAtomically(root.systemFile(yName), ys));
        };
        write("petex.txt", "petey.txt", 0, 5);
        write("petx.txt", "pety.txt", 1, 2);
    }

private slots:
    // Killed before each file step of two visits in turn (the appends, the flushes when
    // the page is left, the rotation's mark and both renames): the maps are whole, and
    // the points recorded before the kill are in the current map or, once rotated, in the
    // previous one.
    void killedAtEveryStepOfRecordingAndRotation() {
        bool sawHalfRotation = false;
        for (int killAt = 1;; ++killAt) {
            // Two visits take 24 file steps: a child still killed past 100 never ends.
            if (killAt > 100)
                QFAIL("never came: the recording child's end unkilled within 100 file steps");
            TempRoot root(false);
            startingMaps(root);
            QProcess *child = startChild(this, {"--record-child", QString::number(killAt), "2", "2"});
            QVERIFY2(child->waitForFinished(30000), "the recording child's end");
            const bool killed = child->exitStatus() == QProcess::CrashExit;
            if (!killed)
                QCOMPARE(child->exitCode(), 0);
            delete child;
            checkMapsWhole(root, &sawHalfRotation);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("killed before file step %1").arg(killAt)));
            // Generation 1 (two points, two more on the first visit) is in the current map
            // until the first visit's rotation, and whole in the previous one after it.
            const Generation previous = generationOf(MapPointFiles::previousPetrol().points);
            const Generation current = generationOf(MapPointFiles::currentPetrol().points);
            if (previous.number == 0)
                QVERIFY2(current.number == 1 && current.points >= 2,
                         qPrintable(QStringLiteral("step %1: points lost").arg(killAt)));
            else if (previous.number == 1)
                QVERIFY2(previous.points == 4, qPrintable(QStringLiteral("step %1: points lost").arg(killAt)));
            if (!killed)
                break;
        }
        QVERIFY2(sawHalfRotation, "a kill between the two renames of the rotation");
    }

    // Killed at random moments while it records and leaves the page over and over.
    void killedAtRandomMoments() {
        TempRoot root(false);
        startingMaps(root);
        for (int kill = 0; kill < 150; ++kill) {
            QProcess *child = startChild(this, {"--record-child", "0", "0", QString::number(1 + kill % 3)});
            QVERIFY2(child->waitForReadyRead(30000), "the recording child's start");
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            ::kill(pid_t(child->processId()), SIGKILL);
            QVERIFY2(child->waitForFinished(30000), "the killed child's end");
            QCOMPARE(child->exitStatus(), QProcess::CrashExit);
            delete child;
            checkMapsWhole(root);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("kill %1").arg(kill + 1)));
        }
    }

    // Saves killed between their temporary file and its rename leave it behind; the next
    // start removes it, and only the temporary files of processes that are gone.
    void startUpRemovesWhatKilledSavesLeft() {
        TempRoot root;
        for (int killAt = 1; killAt <= 3; ++killAt) {
            QProcess *child = startChild(this, {"--save-child", QString::number(killAt)});
            QVERIFY2(child->waitForFinished(30000), "the saving child's end");
            QCOMPARE(child->exitStatus(), QProcess::CrashExit);
            delete child;
        }
        const QString userFiles = root.path() + QStringLiteral("/VELNOR110/USER FILES");
        const auto temporaries = [&] {
            QStringList names;
            QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                if (const QString name = it.nextFileInfo().fileName(); name.contains(".velnor-"))
                    names << name;
            return names;
        };
        QCOMPARE(temporaries().size(), 3);
        // A save under way in a running process (this one), and hidden files of others.
        const QString running = QStringLiteral("/.car.clb.velnor-%1-AbC123").arg(::getpid());
        const QString others[] = {QStringLiteral("/.car.clb.AbC123"), QStringLiteral("/.notes.velnor-x-AbC123")};
        for (const QString &kept : {running, others[0], others[1]})
            QVERIFY(QFile(userFiles + kept).open(QIODevice::WriteOnly));

        Messages messages;
        Form1 form1;
        QVERIFY2(form1.load(), qPrintable(messages.texts.join('\n')));
        QStringList left = temporaries();
        left.sort();
        QCOMPARE(left, (QStringList{running.mid(1), QStringLiteral(".notes.velnor-x-AbC123")}));
        QVERIFY(QFile::exists(userFiles + "/.car.clb.AbC123"));
        QCOMPARE(readFields(userFiles + "/car.clb")->size(), 1);  // the last whole save
    }

    // A rotation a kill left half done is finished by the next start.
    void startUpFinishesARotation() {
        TempRoot root;
        startingMaps(root);
        QVERIFY(platform::replaceFile(root.systemFile("petx.txt"), root.systemFile("petex.txt")) ==
                platform::WriteError::None);
        QVERIFY(writeLinesAtomically(root.systemFile("petex.rotating"), {}));
        Messages messages;
        Form1 form1;
        QVERIFY2(form1.load(), qPrintable(messages.texts.join('\n')));
        QVERIFY(!QFile::exists(root.systemFile("petex.rotating")));
        QVERIFY(!QFile::exists(root.systemFile("pety.txt")));
        const Generation previous = generationOf(MapPointFiles::previousPetrol().points);
        QCOMPARE(previous.number, 1);
        QCOMPARE(previous.points, 2);
        QVERIFY(previous.ordered);
    }
};

int main(int argc, char **argv) {
    if (argc >= 5 && QByteArray(argv[1]) == "--record-child") {
        QCoreApplication app(argc, argv);
        return recordingChild(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    }
    if (argc >= 3 && QByteArray(argv[1]) == "--save-child") {
        QCoreApplication app(argc, argv);
        return savingChild(QByteArray(argv[2]).toInt());
    }
    QApplication app(argc, argv);
    TestKilledWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_killedwrites.moc"
