#include "calibration/enrichment.h"
#include "calibration/form7.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/wait.h"
#include "support/enrichmentecu.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The program's time limit against the simulated ECU, with the enrichment editor open
// and the engine on gas: it never cuts a notice the fitter reads (a refused close's
// stands once he has read it), and when it does end the program it brings the car to
// rest first, without waiting for a frame.
namespace {

struct Ended {};

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

bool onGas(const ecusim::Engine &ecu) { return (ecu.live.fuelState & 0x20) == 0; }

// AYARLAR, then "harita", on an ECU with the enrichment table; then the editor's fuel
// button: the engine on gas.
bool editorOpenOnGas(LinkRig &rig) {
    if (!rig.connect())
        return false;
    rig.form->show();
    press(rig.form->Command2);
    press(menu(rig.ctx()).button(QStringLiteral("Command21")));
    Form7 &editor = rig.form->page<Form7>();
    if (!editor.isVisible() || !rig.sim.waitUntil([&] { return rig.ecu().framesSent() > 3; }, 10000))
        return false;
    press(editor.Command7);
    return rig.sim.waitUntil([&] { return onGas(rig.ecu()) && editor.Command7->isEnabled(); }, 10000);
}

enum Close { MainWindowX, MainExit };
enum Limit { Typed150, EcuHoldsZeroAndZero };

}  // namespace

class TestProgramEndLimitE2E : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::setProgramEnding([](int) { throw Ended{}; }); }
    void cleanup() {
        platform::setProgramEnding({});
        platform::setMessageAnswerer({});
    }

    // The main window's X or ÇIKIŞ meets a limit the editor refuses: the refusal's notice
    // stays up past the program's bound while the fitter reads it, and the program goes
    // on; once read, the refusal stands: the editor open, the ECU streaming on gas in
    // channel mode as the editor had it, nothing sent, and no end by the bound later.
    void aRefusedCloseReadPastTheBoundStands_data() {
        QTest::addColumn<int>("close");
        QTest::addColumn<int>("limit");
        QTest::newRow("the main window's X, 150 typed") << int(MainWindowX) << int(Typed150);
        QTest::newRow("ÇIKIŞ, an ECU holding 0 and 0") << int(MainExit) << int(EcuHoldsZeroAndZero);
    }
    void aRefusedCloseReadPastTheBoundStands() {
        QFETCH(int, close);
        QFETCH(int, limit);
        LinkRig rig;
        extendedEcu(rig);
        if (limit == EcuHoldsZeroAndZero) {
            rig.ecu().data[EnrichRpmLowWord] = 0;
            rig.ecu().data[EnrichRpmHighWord] = 0;
        }
        QVERIFY2(editorOpenOnGas(rig), "the editor open, the engine on gas");
        Form7 &editor = rig.form->page<Form7>();
        if (limit == Typed150)
            editor.Text3[1]->setText(QStringLiteral("150"));
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();

        // The fitter reads the notice for longer than the program's bound.
        QStringList notices;
        platform::setMessageAnswerer([&](const platform::MessageRequest &request) {
            notices << request.text;
            QTest::qWait(testclock::wallMs(Form1::ProgramEndMs + 5000));
            return platform::Answer::Ok;
        });
        try {
            if (close == MainWindowX)
                rig.form->windowHandle()->close();
            else
                press(rig.form->Command5);
            // Long enough for a bound that counted from the close, or from the answer.
            QTest::qWait(testclock::wallMs(Form1::ProgramEndMs + 2000));
        } catch (const Ended &) {
            QFAIL("the program ended by its bound with the refusal's notice up or read");
        }
        QCOMPARE(notices.size(), 1);
        QVERIFY(editor.isVisible());
        QCOMPARE(rig.ctx().jobs.JobCode, int(JobEnrichPage));
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.received(), QStringList{});
        QVERIFY(rig.ecu().busy());
        QVERIFY(rig.ecu().channels.mode);
        QVERIFY(onGas(rig.ecu()));
    }

    // The window's close kept while a click's exchange never ends (here a wait of the
    // test's own): the bound ends the program, and first takes the car out of the
    // editor without frames: back to petrol, the channels restored, channel mode left,
    // the stream stopped.
    void theBoundBringsTheCarToRestBeforeTheEnd() {
        LinkRig rig;
        extendedEcu(rig);
        QVERIFY2(editorOpenOnGas(rig), "the editor open, the engine on gas");
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        testclock::Stopwatch sinceClose;
        QTimer::singleShot(testclock::wallMs(200), rig.form.get(), [&] {
            sinceClose.restart();
            rig.form->windowHandle()->close();
        });
        bool ended = false;
        try {
            platform::waitUntil("AnExchangeThatNeverEnds", [] { return false; });
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY(ended);
        // The process would be gone by now: so is the window, with the close it kept.
        rig.form.reset();
        QVERIFY2(sinceClose.toolMs() >= Form1::ProgramEndMs - 500, qPrintable(QString::number(sinceClose.toolMs())));
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00", "AA 37 00"}));
        QVERIFY(rig.sim.waitUntil([&] { return !rig.ecu().busy(); }, 2000));
        QVERIFY(!onGas(rig.ecu()));
        QVERIFY(!rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
    }
};

int main(int argc, char **argv) {
    // The program's end is watched by the exception it throws here; Qt's own event
    // loop lets it through from the bound's tick.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    TestProgramEndLimitE2E test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_programendlimit_e2e.moc"
