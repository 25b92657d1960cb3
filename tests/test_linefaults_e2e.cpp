#include "calibration/autocalibrationpage.h"
#include "calibration/form2.h"
#include "calibration/form7.h"
#include "calibration/frame11.h"
#include "calibration/frame13.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "platform/programend.h"
#include "settings/configpanel.h"
#include "settings/userfilespage.h"
#include "shell/frame12.h"
#include "shell/testpanel.h"
#include "support/autorig.h"
#include "support/enrichmentecu.h"
#include "support/drivencar.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/programends.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>

// Every page that changes the car's fuel or channel mode, left under every line fault a
// fitter meets (the adapter pulled, the ECU cut from the line, a one-way line, garbled
// frames, stops lost on the way) from each onset (before the exit, at the exit chain's
// first command, or ending while the exit waits), and over the good lines (an echoing
// adapter, one that delivers in bursts): the ECU ends at rest with nothing told or owed,
// or the fitter is told once, the return is owed, and once the line is good again the
// next exchange takes the car to rest before anything else, with no second word.
namespace {

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

void choose(QRadioButton *choice) {
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(choice->height() / 2, choice->height() / 2));
}

// On petrol, every cylinder on petrol, out of channel mode unless the page's own exit
// keeps it; with a stream running too unless streamAllowed.
bool atRest(const ecusim::Engine &ecu, bool channelModeKept, bool streamAllowed = false) {
    return !onGas(ecu) && ecu.channels.gas == std::array<bool, 4>{} && (channelModeKept || !ecu.channels.mode) &&
           (streamAllowed || !ecu.busy());
}

const QStringList CalibrationExit{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};
const QStringList WayBack{"16 16 0F", "21 21 0A", "21 21 00"};
constexpr ecusim::Message FuelToPetrol{0x16, 0x16, 0x0F};
// Until the test lifts it: a fault that ran out by itself could end inside a wait a
// busy machine made slow.
constexpr int UntilLifted = 3'600'000;
// The fault that ends inside the exit's wait lifts this long after the click.
constexpr int LiftAfterMs = 1500;
// Past the longest wait an exit makes, so that a word it says late is seen.
constexpr int ExitWaitMs = 4000;

enum class Fault { None, Pull, Cut, OneWay, Garble, StopsLost, Echo, Bursts };
enum class Onset { BeforeExit, InChain, EndsInWait };
enum class End { PageExit, ProgramEnd };
enum class Expect {
    AtRest,  // nothing told, nothing owed, the page's own bytes
    Owed,    // told once, owed; the next exchange pays first
    Quiet,   // nothing told; a return owed quietly is paid first by the next exchange
    NothingOwed,  // nothing owed; at most one word, that the test could not run
    Either,  // AtRest or Owed: the fault lifts about when the exit judges
};

const char *faultName(Fault fault) {
    switch (fault) {
    case Fault::None: return "good line";
    case Fault::Pull: return "adapter pulled";
    case Fault::Cut: return "cut from the line";
    case Fault::OneWay: return "one-way line";
    case Fault::Garble: return "garbled frames";
    case Fault::StopsLost: return "stops lost";
    case Fault::Echo: return "echoing adapter";
    case Fault::Bursts: return "bursts";
    }
    return "";
}

const char *onsetName(Onset onset) {
    switch (onset) {
    case Onset::BeforeExit: return "before the exit";
    case Onset::InChain: return "inside its chain";
    case Onset::EndsInWait: return "ending inside its wait";
    }
    return "";
}

bool goodLine(Fault fault) { return fault == Fault::None || fault == Fault::Echo || fault == Fault::Bursts; }

// Faults under which the ECU's frames still reach the tool.
bool framesStillCome(Fault fault) {
    return fault == Fault::OneWay || fault == Fault::Garble || fault == Fault::StopsLost;
}

// What the fitter is told: the message boxes and the progress window's notices, each
// read and closed as he would. The component test's own prompts, and a test's word that
// it cannot run (a button pressed with the adapter pulled), are no word about the car.
class Notices {
public:
    explicit Notices(Context &ctx) : form2_(form2(ctx)) {
        QObject::connect(&watch_, &QTimer::timeout, [this] { look(); });
        watch_.start(5);
    }
    QStringList told() {
        look();
        QStringList texts = form2Texts_;
        for (const QString &text : messages_.texts)
            if (text != QLatin1String("T4") && text != QLatin1String("T5") &&
                text != ui::text(ui::Msg::TestNotRun, 0))
                texts << text;
        return texts;
    }

private:
    void look() {
        const bool notice = form2_.isVisible() && !form2_.Command4->isHidden();
        if (notice && !shown_) {
            form2Texts_ << form2_.Label1->text();
            QTimer::singleShot(0, &form2_, [this] {
                if (form2_.isVisible() && !form2_.Command4->isHidden())
                    form2_.Command4->click();
            });
        }
        shown_ = notice;
    }

    Form2 &form2_;
    Messages messages_;
    QStringList form2Texts_;
    bool shown_ = false;
    QTimer watch_;
};

// --- the pages -------------------------------------------------------------------

bool framesFlow(LinkRig &rig) {
    const int frames = rig.ecu().framesSent();
    return rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 3; }, 10000);
}

bool openFromMenu(LinkRig &rig, QPushButton *row, const char *opener) {
    press(row);
    press(menu(rig.ctx()).button(QString::fromLatin1(opener)));
    return true;
}

// AYARLAR → OTOMATİK AYAR, BAŞLA on the unloaded gas step, until its measuring runs with
// cylinders 1 and 4 on gas.
bool gasStepRunning(LinkRig &rig) {
    Context &ctx = rig.ctx();
    openFromMenu(rig, rig.form->Command2, "Command9");
    AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
    if (!page.isVisible() || !framesFlow(rig))
        return false;
    ctx.cal.CalStage = JobGasIdleUnloadedStart;
    press(page.Command60);
    return rig.sim.waitUntil(
        [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample && rig.ecu().channels.gas[0]; }, 30000);
}

bool manualPageOpen(LinkRig &rig) {
    openFromMenu(rig, rig.form->Command2, "Command10");
    return rig.form->page<Frame11>().isVisible() && framesFlow(rig) && rig.ecu().channels.mode;
}

bool roadPageOpen(LinkRig &rig) {
    openFromMenu(rig, rig.form->Command2, "Command11");
    return rig.form->page<Frame13>().isVisible() && framesFlow(rig) && rig.ecu().channels.mode;
}

// The enrichment editor, on gas by its fuel button.
bool editorOnGas(LinkRig &rig) {
    openFromMenu(rig, rig.form->Command2, "Command21");
    Form7 &editor = rig.form->page<Form7>();
    if (!editor.isVisible() || !framesFlow(rig))
        return false;
    press(editor.Command7);
    return rig.sim.waitUntil([&] { return onGas(rig.ecu()) && editor.Command7->isEnabled(); }, 10000);
}

// TEŞHİS → ENJEKTÖR AKIŞ TESTİ, cylinder 1's button: on gas in channel mode.
bool flowTestCylinderOnGas(LinkRig &rig) {
    openFromMenu(rig, rig.form->Command3, "Command65");
    TestPanel &panel = rig.form->page<TestPanel>();
    if (!panel.isVisible() || !rig.settle())
        return false;
    press(panel.Command64[0]);
    return rig.ecuHasReadAll() && rig.ecu().channels.mode && rig.ecu().channels.gas[0] && panel.CylinderOnGas[0];
}

// TEŞHİS → ELEMAN TESTİ, the electrovalve's series under way.
bool componentSeriesRunning(LinkRig &rig) {
    openFromMenu(rig, rig.form->Command3, "Command17");
    TestPanel &panel = rig.form->page<TestPanel>();
    if (!panel.isVisible())
        return false;
    choose(panel.Option9[1]);
    rig.sim.clearLog();
    press(panel.Command38);
    return rig.sim.waitForCommand({0x19, 0x70, 0x05}, 10000);
}

// The setup wizard from its start to the automatic calibration its SAVE opens, in
// channel mode.
bool wizardAtTheCalibration(LinkRig &rig) {
    Context &ctx = rig.ctx();
    menu(ctx).button("Command6")->show();
    menu(ctx).button("Command6")->click();
    Frame1 &panel = ctx.pages.get<Frame1>();
    for (int step = 0; step < 4; ++step)
        panel.Command68[0]->click();
    if (!ctx.pages.get<UserFilesPage>().isVisible())
        return false;
    saveUnderFixedNames(ctx, QStringLiteral("wizard"));
    return rig.form->page<AutoCalibrationPage>().isVisible() && framesFlow(rig) && rig.ecu().channels.mode;
}

void setUpWizardEcu(LinkRig &rig) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        rig.ecu().config[i] = (7 * i + 3) % 200;
    for (int i = 0; i < 22; ++i)
        rig.ecu().data[i] = 1000 + i;
    for (int w = 7; w <= 10; ++w)
        rig.ecu().data[w] = 0;
    rig.ecu().setVersionCode(62);
}

// A page that runs the car: how it is reached, how it is left, what its exit sends over
// a good line, and what the fitter then has to press to be back at the main menu.
struct PageDriver {
    const char *name;
    void (*prepare)(LinkRig &);       // the ECU, before the search finds it
    bool (*drive)(LinkRig &);         // the page open, the car on gas or in channel mode
    void (*leave)(LinkRig &);         // the exit's click(s)
    ecusim::Message chainFirst;       // the first command of the exit's chain
    QStringList exitBytes;            // what the ECU receives from the exit over a good line
    bool channelModeKept = false;     // the page's own exit keeps the channel mode
    void (*home)(LinkRig &, bool pulled) = nullptr;  // back to the main menu after the exit
    bool stopOnly = false;            // the exit leaves the page open (DURDUR)
};

void noPreparation(LinkRig &) {}

const PageDriver LivePage{
    "VERİ DENETLEME on gas", noPreparation, livePageOnGas,
    [](LinkRig &rig) { press(rig.form->page<Frame12>().Command58); }, FuelToPetrol,
    {"16 16 0F", "21 21 0A", "AA 37 00"}, true};

const PageDriver GasStepStop{
    "OTOMATİK AYAR gas step, DURDUR", [](LinkRig &rig) { setUpIdlingCar(rig.ecu()); }, gasStepRunning,
    [](LinkRig &rig) { press(rig.form->page<AutoCalibrationPage>().Command61); }, FuelToPetrol, CalibrationExit,
    false,
    // With the adapter pulled BAŞLA cannot start: the fitter leaves, and the search
    // that finds the ECU again is his next exchange.
    [](LinkRig &rig, bool pulled) {
        if (pulled)
            press(rig.form->page<Frame11>().Command29);
    },
    true};

const PageDriver GasStepExit{
    "OTOMATİK AYAR gas step, ÇIKIŞ", [](LinkRig &rig) { setUpIdlingCar(rig.ecu()); }, gasStepRunning,
    [](LinkRig &rig) { press(rig.form->page<Frame11>().Command29); }, FuelToPetrol, CalibrationExit};

const PageDriver ManualPage{
    "manual calibration", referencePair, manualPageOpen,
    [](LinkRig &rig) { press(rig.form->page<Frame11>().Command29); }, FuelToPetrol, CalibrationExit};

const PageDriver RoadPage{
    "road calibration", noPreparation, roadPageOpen, [](LinkRig &rig) { press(rig.form->page<Frame13>().Command66); },
    FuelToPetrol, CalibrationExit, false,
    [](LinkRig &rig, bool) {
        if (rig.form->page<UserFilesPage>().isVisible())
            press(rig.form->page<UserFilesPage>().Command27);
    }};

const PageDriver EditorPage{
    "enrichment editor on gas", extendedEcu, editorOnGas, [](LinkRig &rig) { press(rig.form->page<Form7>().Command1); },
    FuelToPetrol, CalibrationExit};

const PageDriver FlowTestPage{
    "injector flow test, cylinder 1 on gas", noPreparation, flowTestCylinderOnGas,
    [](LinkRig &rig) {
        TestPanel &panel = rig.form->page<TestPanel>();
        press(panel.Command64[0]);
        press(panel.Command46);
    },
    {0x21, 0x21, 0x0A}, {"21 21 0A", "21 21 00"}};

const PageDriver ComponentTestPage{
    "component test, electrovalve", noPreparation, componentSeriesRunning,
    [](LinkRig &rig) { press(rig.form->page<TestPanel>().Command46); }, {0x19, 0x70, 0x05}, {}};

const PageDriver WizardCalibration{
    "setup wizard's calibration", setUpWizardEcu, wizardAtTheCalibration,
    [](LinkRig &rig) { press(rig.form->page<Frame11>().Command29); }, FuelToPetrol, CalibrationExit};

// One row of the sweep.
struct SweepRow {
    const PageDriver *page;
    Fault fault;
    Onset onset;
    End end;
    Expect expect;
};

// What a page that streams owes under each fault and onset. A silence that lifts while
// the exit still waits for frames leaves it to finish on a good line. A one-way line and
// lost stops are judged by frames that keep coming, within the stop's second: lifted
// 1.5 s after the click, about when that second runs out on a machine that runs late,
// either outcome is right, but not neither, nor a word twice.
Expect streamingPageExpects(Fault fault, Onset onset) {
    if (goodLine(fault))
        return Expect::AtRest;
    if (fault == Fault::Pull || onset != Onset::EndsInWait)
        return Expect::Owed;
    if (fault == Fault::OneWay || fault == Fault::StopsLost)
        return Expect::Either;
    return Expect::AtRest;
}

// Every fault from every onset, each good line once.
QList<SweepRow> streamingPageRows(const PageDriver &page) {
    QList<SweepRow> rows;
    for (Fault fault : {Fault::None, Fault::Echo, Fault::Bursts})
        rows << SweepRow{&page, fault, Onset::BeforeExit, End::PageExit, Expect::AtRest};
    for (Fault fault : {Fault::Pull, Fault::Cut, Fault::OneWay, Fault::Garble, Fault::StopsLost})
        for (Onset onset : {Onset::BeforeExit, Onset::InChain, Onset::EndsInWait})
            rows << SweepRow{&page, fault, onset, End::PageExit, streamingPageExpects(fault, onset)};
    return rows;
}

// --- a row, driven ---------------------------------------------------------------

class SweepRun {
public:
    SweepRun(LinkRig &rig, const SweepRow &row, const QString &name) : rig_(rig), row_(row), name_(name) {}

    // The fault starts now (inside the simulator's receive when armed on a message: the
    // port then goes only after it returns).
    void startFault() {
        ecusim::Engine &ecu = rig_.ecu();
        const qint64 now = rig_.sim.nowMs();
        switch (row_.fault) {
        case Fault::Pull: QTimer::singleShot(0, &rig_.sim, [this] { rig_.sim.unplug(); }); break;
        case Fault::Cut: ecu.cut(UntilLifted, now); break;
        case Fault::OneWay: ecu.deafen(UntilLifted, now); break;
        case Fault::Garble: ecu.faults.badMarkers = -1; break;
        case Fault::StopsLost: ecu.faults.stopsLost = -1; break;
        case Fault::None:
        case Fault::Echo:
        case Fault::Bursts: break;
        }
        faultOn = true;
    }

    // The fault started before the exit, and met by the tool.
    bool startFaultAndLetItShow() {
        startFault();
        bool shown = true;
        if (row_.fault == Fault::Pull)
            shown = rig_.sim.waitUntil([&] { return rig_.ctx().link.EcuConnected == 0; }, 5000);
        if (row_.fault == Fault::Garble && rig_.ecu().busy())
            shown = rig_.garbleFrames();
        QTest::qWait(testclock::wallMs(150));
        return shown;
    }

    bool liftFault() {
        if (!faultOn)
            return true;
        faultOn = false;
        ecusim::Engine &ecu = rig_.ecu();
        const qint64 now = rig_.sim.nowMs();
        switch (row_.fault) {
        case Fault::Pull: return rig_.sim.plugIn();
        case Fault::Cut: ecu.cut(0, now); break;
        case Fault::OneWay: ecu.deafen(0, now); break;
        case Fault::Garble: ecu.faults.badMarkers = 0; break;
        case Fault::StopsLost: ecu.faults.stopsLost = 0; break;
        case Fault::None:
        case Fault::Echo:
        case Fault::Bursts: break;
        }
        return true;
    }

    // What the ECU received from the mark on, without the keep-alives.
    QStringList since(int mark) {
        rig_.ecuHasReadAll();
        QStringList texts;
        const QList<ecusim::Received> &log = rig_.sim.log();
        for (int i = mark; i < log.size(); ++i)
            if (log[i].text() != QLatin1String("3F 96 29"))
                texts << log[i].text();
        return texts;
    }
    int mark() const { return int(rig_.sim.log().size()); }
    bool heardSince(int mark, const ecusim::Message &message) const {
        const QList<ecusim::Received> &log = rig_.sim.log();
        for (int i = mark; i < log.size(); ++i)
            if (log[i].bytes == message)
                return true;
        return false;
    }

    // Messages sent again and again, as a stop on every frame, counted rather than listed.
    static QString compact(const QStringList &messages) {
        QStringList runs;
        for (int i = 0; i < messages.size();) {
            int n = 1;
            while (i + n < messages.size() && messages[i + n] == messages[i])
                ++n;
            runs << (n > 2 ? QStringLiteral("%1 ×%2").arg(messages[i]).arg(n)
                           : messages.mid(i, n).join(QStringLiteral(", ")));
            i += n;
        }
        return runs.join(QStringLiteral(", "));
    }

    // The row, the ECU's log from the exit on and what the fitter was told, for a failure.
    QByteArray story(const char *what) {
        return QStringLiteral("%1 — %2; the ECU received since the exit: [%3]; told: [%4]; owed: %5; ECU: %6")
            .arg(name_, QString::fromUtf8(what), compact(since(exitMark)),
                 notices->told().join(QStringLiteral(" | ")),
                 rig_.ctx().link.Car.PetrolReturnDue ? QStringLiteral("yes") : QStringLiteral("no"), ecuState())
            .toUtf8();
    }

    QString ecuState() {
        const ecusim::Engine &ecu = rig_.ecu();
        QString cylinders;
        for (int i = 0; i < 4; ++i)
            if (ecu.channels.gas[i])
                cylinders += QString::number(i + 1);
        return QStringLiteral("%1, channel mode %2, cylinders on gas [%3], %4")
            .arg(onGas(ecu) ? QStringLiteral("on gas") : QStringLiteral("on petrol"),
                 ecu.channels.mode ? QStringLiteral("on") : QStringLiteral("off"), cylinders,
                 ecu.busy() ? QStringLiteral("streaming") : QStringLiteral("quiet"));
    }

    int exitMark = 0;
    std::unique_ptr<Notices> notices;
    bool faultOn = false;

private:
    LinkRig &rig_;
    SweepRow row_;
    QString name_;
};

}  // namespace

// A check that, failing, names the row and says what the ECU received and what the
// fitter was told; nothing of that is gathered while the check holds.
#define SWEEP_VERIFY(run, condition, what)                  \
    do {                                                    \
        if (!(condition))                                   \
            QFAIL((run).story(what).constData());           \
    } while (false)

class TestLineFaultsE2E : public QObject {
    Q_OBJECT

    QElapsedTimer table_;

    static void addRows(const QList<SweepRow> &rows) {
        QTest::addColumn<int>("index");
        for (int i = 0; i < rows.size(); ++i) {
            const SweepRow &row = rows[i];
            QString name = QString::fromLatin1(faultName(row.fault));
            if (!goodLine(row.fault))
                name += QStringLiteral(", ") + QString::fromLatin1(onsetName(row.onset));
            if (row.end == End::ProgramEnd)
                name += QStringLiteral(", the main window's X");
            QTest::newRow(qPrintable(name)) << i;
        }
    }

    // The row: the page driven to gas or channel mode, the fault from its onset, the
    // exit, what the fitter was told and owes, then (the fault lifted) the electrovalve
    // test from the main menu or, after DURDUR, BAŞLA: the way back before anything
    // else, and the ECU at rest.
    void sweep(const QList<SweepRow> &rows) {
        QFETCH(int, index);
        const SweepRow row = rows[index];
        const PageDriver &page = *row.page;
        const QString name = QStringLiteral("%1: %2").arg(QString::fromUtf8(page.name),
                                                           QString::fromUtf8(QTest::currentDataTag()));
        LinkRig rig;
        page.prepare(rig);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        // A good line from the search on: an adapter that delivers every 30 ms, or one
        // that returns what the tool sends.
        if (row.fault == Fault::Bursts)
            rig.sim.setBurstMs(30);
        rig.sim.setEcho(row.fault == Fault::Echo);
        QVERIFY2(page.drive(rig), qPrintable(name + QStringLiteral(": the page and the car on gas")));
        SweepRun run(rig, row, name);
        run.notices = std::make_unique<Notices>(ctx);
        const bool pulled = row.fault == Fault::Pull;

        if (!goodLine(row.fault)) {
            if (row.onset == Onset::InChain)
                rig.ecu().whenHeard(row.end == End::ProgramEnd ? FuelToPetrol : page.chainFirst,
                                    [&](qint64) { run.startFault(); });
            else
                QVERIFY2(run.startFaultAndLetItShow(), qPrintable(name + QStringLiteral(": the fault")));
        }
        QTimer lift;
        lift.setSingleShot(true);
        QObject::connect(&lift, &QTimer::timeout, [&] { run.liftFault(); });
        if (row.onset == Onset::EndsInWait && !goodLine(row.fault))
            lift.start(testclock::wallMs(LiftAfterMs));
        run.exitMark = run.mark();

        if (row.end == End::ProgramEnd) {
            platform::setProgramEnding([](int) { throw Ended{}; });
            bool ended = false;
            try {
                rig.form->close();
            } catch (const Ended &) {
                ended = true;
            }
            SWEEP_VERIFY(run, ended || programEnds(), "the program's end");
            platform::setProgramEnding({});
            lift.stop();
            run.liftFault();
            const QStringList told = run.notices->told();
            if (row.expect == Expect::AtRest) {
                SWEEP_VERIFY(run, told.isEmpty(), "nothing told");
                SWEEP_VERIFY(run, rig.sim.waitUntil([&] { return atRest(rig.ecu(), false); }, 3000),
                     "at rest after the end");
            } else if (row.expect == Expect::Either) {
                SWEEP_VERIFY(run, told.size() <= 1, "told at most once");
            } else {
                SWEEP_VERIFY(run, told.size() == 1, "told once");
            }
            return;
        }

        page.leave(rig);
        // The exit's judgement and its word, which may come after the click's return.
        const auto exitDone = [&] {
            if (!run.notices->told().isEmpty())
                return true;
            return !run.faultOn && atRest(rig.ecu(), page.channelModeKept);
        };
        rig.sim.waitUntil(exitDone, testclock::wallMs(10000));
        QTest::qWait(testclock::wallMs(ExitWaitMs));
        lift.stop();

        const QStringList told = run.notices->told();
        bool streamLeft = false;
        Expect expect = row.expect;
        if (expect == Expect::Either)
            expect = told.isEmpty() ? Expect::AtRest : Expect::Owed;
        switch (expect) {
        case Expect::Either:
        case Expect::AtRest: {
            SWEEP_VERIFY(run, told.isEmpty(), "nothing told");
            SWEEP_VERIFY(run, !ctx.link.Car.PetrolReturnDue, "nothing owed");
            // Lost stops lifted late leave the stream running on, the car at rest.
            const bool streamMayRun = !goodLine(row.fault) && framesStillCome(row.fault);
            SWEEP_VERIFY(run,
                         rig.sim.waitUntil([&] { return atRest(rig.ecu(), page.channelModeKept, streamMayRun); }, 3000),
                         "the ECU at rest");
            streamLeft = streamMayRun && rig.ecu().busy();
            if (goodLine(row.fault) && !page.exitBytes.isEmpty()) {
                QStringList once;
                for (const QString &message : run.since(run.exitMark))
                    if (once.isEmpty() || once.last() != message)
                        once << message;
                SWEEP_VERIFY(run, once == page.exitBytes, "the exit's own bytes");
            }
            break;
        }
        case Expect::Owed:
            // Frames that still come may show the car back at rest, its stream alone
            // running on past the stop the ECU did not hear: nothing to look at in the
            // car, and the next exchange stops it first.
            if (told.isEmpty() && framesStillCome(row.fault) && atRest(rig.ecu(), page.channelModeKept, true)) {
                streamLeft = rig.ecu().busy();
                break;
            }
            SWEEP_VERIFY(run, told.size() == 1, "told once");
            SWEEP_VERIFY(run, ctx.link.Car.PetrolReturnDue, "the return owed");
            break;
        case Expect::Quiet:
            SWEEP_VERIFY(run, told.isEmpty(), "nothing told");
            SWEEP_VERIFY(run, ctx.link.Car.PetrolReturnDue, "the return owed quietly");
            break;
        case Expect::NothingOwed:
            SWEEP_VERIFY(run, told.size() <= 1, "told at most once");
            SWEEP_VERIFY(run, !ctx.link.Car.PetrolReturnDue, "nothing owed");
            break;
        }

        // The line good again; the fitter's way back to the menu and his next exchange:
        // from now on the way back goes before anything else.
        const int liftMark = run.mark();
        const bool owed = ctx.link.Car.PetrolReturnDue || streamLeft;
        SWEEP_VERIFY(run, run.liftFault(), "the adapter plugged in again");
        if (page.home)
            page.home(rig, pulled);
        SWEEP_VERIFY(run, !rig.form->Command1->isHidden() || page.stopOnly, "back at the main menu");
        const int homeMark = run.mark();
        bool restWhenOwnCame = false;
        const bool byStart = page.stopOnly && !pulled;
        // BAŞLA's own: its stream, and channel mode where the way back left it; the car
        // must be at rest once the way back is heard (the simulator reports a message
        // once it has acted on it). The electrovalve test's: its first pulse.
        const QStringList ownTexts =
            byStart ? QStringList{"21 21 05", "AA 4D 02"} : QStringList{QStringLiteral("19 70 05")};
        const ecusim::Message restCheckedAt =
            byStart ? ecusim::Message{0x21, 0x21, 0x00} : ecusim::Message{0x19, 0x70, 0x05};
        rig.ecu().whenHeard(restCheckedAt, [&](qint64) { restWhenOwnCame = atRest(rig.ecu(), !owed, true); });
        if (byStart) {
            press(rig.form->page<AutoCalibrationPage>().Command60);
            SWEEP_VERIFY(run,
                         rig.sim.waitUntil([&] { return run.heardSince(liftMark, {0xAA, 0x4D, 0x02}); }, 15000),
                         "BAŞLA's stream");
        } else {
            openFromMenu(rig, rig.form->Command3, "Command17");
            TestPanel &panel = rig.form->page<TestPanel>();
            SWEEP_VERIFY(run, panel.isVisible(), "the component test open");
            choose(panel.Option9[1]);
            press(panel.Command38);
            SWEEP_VERIFY(run, rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 15000),
                     "the electrovalve's series");
        }
        const QStringList next = run.since(liftMark);
        const QString nextText = SweepRun::compact(next);
        qsizetype own = -1;
        for (qsizetype i = 0; i < next.size() && own < 0; ++i)
            if (ownTexts.contains(next[i]))
                own = i;
        SWEEP_VERIFY(run, own >= 0, qPrintable(QStringLiteral("the exchange's own command in [%1]").arg(nextText)));
        if (owed) {
            // Only stops (and the search's probe after a pull) before the way back.
            const qsizetype back = next.indexOf(WayBack.first());
            QStringList allowed{"AA 37 00", "AA 4D 00"};
            if (pulled)
                allowed << QStringLiteral("AA 37 02");
            bool onlyStops = back >= 0;
            for (qsizetype i = 0; i < back; ++i)
                onlyStops = onlyStops && allowed.contains(next[i]);
            SWEEP_VERIFY(run, onlyStops && back < own && next.mid(back, WayBack.size()) == WayBack,
                     qPrintable(QStringLiteral("the way back first in [%1]").arg(nextText)));
            SWEEP_VERIFY(run, restWhenOwnCame, "the car at rest before the exchange's own command");
        } else if (!pulled) {
            // A good line: nothing of the way back again, and the exchange's own first.
            const QStringList exchange = run.since(homeMark);
            bool wayBackAgain = false;
            for (const QString &message : WayBack)
                wayBackAgain = wayBackAgain || next.contains(message);
            SWEEP_VERIFY(run, !wayBackAgain && ownTexts.contains(exchange.value(0)),
                         qPrintable(QStringLiteral("nothing extra in [%1]").arg(nextText)));
        }
        if (!byStart)
            SWEEP_VERIFY(run, rig.sim.waitUntil([&] { return atRest(rig.ecu(), !owed && page.channelModeKept); }, 5000),
                     "the ECU at rest after the next exchange");
        // A debt is cleared once its payment is shown heard: pulses to a quiet ECU, or a
        // stop sent before the stream's input was read, show nothing, and the debt stands
        // paid, without a word, until something does.
        SWEEP_VERIFY(run, !ctx.link.Car.PetrolReturnDue || ctx.link.Car.ReturnPaid, "the debt cleared or paid");
        SWEEP_VERIFY(run, run.notices->told() == told, "no second word");
    }

    static const QList<SweepRow> &liveRows() {
        static const QList<SweepRow> rows = [] {
            QList<SweepRow> rows = streamingPageRows(LivePage);
            for (Fault fault : {Fault::None, Fault::Bursts})
                rows << SweepRow{&LivePage, fault, Onset::BeforeExit, End::ProgramEnd, Expect::AtRest};
            for (Fault fault : {Fault::Pull, Fault::Cut, Fault::Garble})
                rows << SweepRow{&LivePage, fault, Onset::BeforeExit, End::ProgramEnd, Expect::Owed};
            // The end sends the way back anyway and does not wait for the stream's end:
            // over a one-way line only the frames already read can have shown the exit
            // unheard, and the frames read by then depend on the machine.
            rows << SweepRow{&LivePage, Fault::OneWay, Onset::BeforeExit, End::ProgramEnd, Expect::Either};
            rows << SweepRow{&LivePage, Fault::Cut, Onset::InChain, End::ProgramEnd, Expect::Owed};
            return rows;
        }();
        return rows;
    }
    static const QList<SweepRow> &gasStepStopRows() {
        static const QList<SweepRow> rows = streamingPageRows(GasStepStop);
        return rows;
    }
    static const QList<SweepRow> &gasStepExitRows() {
        static const QList<SweepRow> rows = [] {
            QList<SweepRow> rows = streamingPageRows(GasStepExit);
            rows << SweepRow{&GasStepExit, Fault::None, Onset::BeforeExit, End::ProgramEnd, Expect::AtRest};
            rows << SweepRow{&GasStepExit, Fault::OneWay, Onset::BeforeExit, End::ProgramEnd, Expect::Owed};
            rows << SweepRow{&GasStepExit, Fault::OneWay, Onset::InChain, End::ProgramEnd, Expect::Owed};
            return rows;
        }();
        return rows;
    }
    static const QList<SweepRow> &manualRows() {
        static const QList<SweepRow> rows = streamingPageRows(ManualPage);
        return rows;
    }
    static const QList<SweepRow> &roadRows() {
        static const QList<SweepRow> rows = streamingPageRows(RoadPage);
        return rows;
    }
    static const QList<SweepRow> &editorRows() {
        static const QList<SweepRow> rows = streamingPageRows(EditorPage);
        return rows;
    }
    // The wizard's road to its calibration is long: its rows are split in two, the good
    // lines and the silences, and the faults under which frames still come.
    static QList<SweepRow> wizardRows(bool frames) {
        QList<SweepRow> rows;
        for (const SweepRow &row : streamingPageRows(WizardCalibration)) {
            if (framesStillCome(row.fault) == frames)
                rows << row;
        }
        return rows;
    }
    static const QList<SweepRow> &wizardSilenceRows() {
        static const QList<SweepRow> rows = wizardRows(false);
        return rows;
    }
    static const QList<SweepRow> &wizardFrameRows() {
        static const QList<SweepRow> rows = wizardRows(true);
        return rows;
    }
    // No stream runs in the flow test: garbled frames and lost stops are a good line to
    // it, and a silent or deaf ECU looks like a good one. What no frame showed is owed
    // quietly; only a port found gone before the exit is worth a word.
    static const QList<SweepRow> &flowTestRows() {
        static const QList<SweepRow> rows = [] {
            const PageDriver *page = &FlowTestPage;
            QList<SweepRow> rows;
            for (Fault fault : {Fault::None, Fault::Echo, Fault::Bursts, Fault::Garble, Fault::StopsLost})
                rows << SweepRow{page, fault, Onset::BeforeExit, End::PageExit, Expect::Quiet};
            for (Fault fault : {Fault::Pull, Fault::Cut, Fault::OneWay})
                for (Onset onset : {Onset::BeforeExit, Onset::InChain})
                    rows << SweepRow{page, fault, onset, End::PageExit,
                                     fault == Fault::Pull && onset == Onset::BeforeExit ? Expect::Owed
                                                                                         : Expect::Quiet};
            rows << SweepRow{page, Fault::None, Onset::BeforeExit, End::ProgramEnd, Expect::AtRest};
            rows << SweepRow{page, Fault::Pull, Onset::BeforeExit, End::ProgramEnd, Expect::Owed};
            return rows;
        }();
        return rows;
    }
    // The electrovalve's pulses change neither fuel nor channel mode: nothing is owed,
    // and only a pulled adapter is worth a word (the test could not run).
    static const QList<SweepRow> &componentTestRows() {
        static const QList<SweepRow> rows = [] {
            const PageDriver *page = &ComponentTestPage;
            QList<SweepRow> rows;
            for (Fault fault : {Fault::None, Fault::Echo, Fault::Bursts, Fault::Cut, Fault::OneWay, Fault::Garble,
                                Fault::StopsLost})
                rows << SweepRow{page, fault, Onset::BeforeExit, End::PageExit, Expect::AtRest};
            rows << SweepRow{page, Fault::Pull, Onset::BeforeExit, End::PageExit, Expect::NothingOwed};
            return rows;
        }();
        return rows;
    }

private slots:
    void initTestCase() { table_.start(); }
    void cleanupTestCase() { qInfo("the table's wall time: %lld ms", table_.elapsed()); }
    void cleanup() { platform::setProgramEnding({}); }

    void livePage_data() { addRows(liveRows()); }
    void livePage() { sweep(liveRows()); }
    void gasStepStop_data() { addRows(gasStepStopRows()); }
    void gasStepStop() { sweep(gasStepStopRows()); }
    void gasStepExit_data() { addRows(gasStepExitRows()); }
    void gasStepExit() { sweep(gasStepExitRows()); }
    void manualPage_data() { addRows(manualRows()); }
    void manualPage() { sweep(manualRows()); }
    void roadPage_data() { addRows(roadRows()); }
    void roadPage() { sweep(roadRows()); }
    void enrichmentEditor_data() { addRows(editorRows()); }
    void enrichmentEditor() { sweep(editorRows()); }
    void flowTest_data() { addRows(flowTestRows()); }
    void flowTest() { sweep(flowTestRows()); }
    void componentTest_data() { addRows(componentTestRows()); }
    void componentTest() { sweep(componentTestRows()); }
    void wizardCalibrationSilences_data() { addRows(wizardSilenceRows()); }
    void wizardCalibrationSilences() { sweep(wizardSilenceRows()); }
    void wizardCalibrationFramesStillCome_data() { addRows(wizardFrameRows()); }
    void wizardCalibrationFramesStillCome() { sweep(wizardFrameRows()); }
};

QTEST_MAIN(TestLineFaultsE2E)
#include "test_linefaults_e2e.moc"
