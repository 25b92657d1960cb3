#include "calibration/autocalibrationpage.h"
#include "calibration/form2.h"
#include "calibration/frame11.h"
#include "link/linkstate.h"
#include "platform/dialogs.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/frame32.h"
#include "settings/frame6.h"
#include "settings/lambdapage.h"
#include "settings/lambdasignal.h"
#include "settings/setupwizard.h"
#include "settings/switchoverpage.h"
#include "settings/userfilespage.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include "ui/pages.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

void fillEcu(ecusim::Engine &ecu, int version) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = (7 * i + 3) % 200;
    for (int i = 0; i < 22; ++i)
        ecu.data[i] = 1000 + i;
    for (int w = 7; w <= 10; ++w)
        ecu.data[w] = 0;
    ecu.setVersionCode(version);
}

// The main window shown, the confirmation answered.
struct Wizard {
    LinkRig rig;
    Context &ctx() { return rig.ctx(); }
    Frame1 &panel() { return ctx().pages.get<Frame1>(); }
    const WizardSteps &steps() { return ctx().pages.get<SetupWizard>().steps(); }
    bool shown(QWidget *page) { return page->isVisibleTo(&form1(ctx())); }
    template <class T>
    bool shown() { return shown(&ctx().pages.get<T>()); }
    QPushButton *next() { return panel().Command68[0]; }
    QPushButton *back() { return panel().Command68[1]; }

    // The ECU falls silent as the tool next asks for the stream (after a write's data
    // block when `afterWrite`): no answer, no frame, until answerAgain().
    void silenceAtStreamRequest(bool afterWrite) {
        auto written = std::make_shared<QByteArray>();
        auto writeSeen = std::make_shared<bool>(false);
        rig.writeWatcher = [this, afterWrite, written, writeSeen](int byte) {
            written->append(char(byte));
            if (written->endsWith(QByteArray::fromHex("465802")))
                *writeSeen = true;
            if (written->endsWith(QByteArray::fromHex("AA3702")) && (*writeSeen || !afterWrite)) {
                rig.ecu().faults.noReply = -1;
                rig.ecu().silence(24 * 3600 * 1000, rig.sim.nowMs());
            }
        };
    }
    void answerAgain() {
        rig.writeWatcher = nullptr;
        rig.ecu().faults.noReply = 0;
        rig.ecu().silence(0, rig.sim.nowMs());
    }
    // SAVE on the User files page under fixed names.
    void save() {
        saveUnderFixedNames(ctx(), QStringLiteral("wizard"));
    }

    bool start(int version) {
        if (!rig.connect())
            return false;
        fillEcu(rig.ecu(), version);
        form1(ctx()).show();
        menu(ctx()).button("Command6")->show();
        menu(ctx()).button("Command6")->click();
        return true;
    }
};

}  // namespace

// The setup wizard against the simulated ECU: its steps, the write before the lambda
// page, the save and the calibration that end it.
class TestSetupWizardEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cancelChangesNothing() {
        LinkRig rig;
        QVERIFY(rig.connect());
        platform::setMessageAnswerer([](const platform::MessageRequest &) { return platform::Answer::Cancel; });
        rig.ctx().link.EcuSettingsRead = 1;
        rig.ctx().pages.open("SetupWizard");
        QCOMPARE(rig.ctx().pages.get<SetupWizard>().steps().step(), 0);
        QCOMPARE(rig.ctx().link.EcuSettingsRead, 1);
    }

    void nonSemiRunToTheCalibration() {
        Wizard w;
        QVERIFY(w.start(62));
        QCOMPARE(w.steps().step(), 1);
        QVERIFY(w.shown<Frame6>() && !w.shown<Frame32>());
        QVERIFY(w.back()->isHidden() && !w.next()->isHidden() && !w.panel().Command23->isHidden());

        w.next()->click();
        QCOMPARE(w.steps().step(), 2);
        QVERIFY(w.shown<Frame32>() && !w.shown<Frame6>() && !w.back()->isHidden());
        w.back()->click();
        QCOMPARE(w.steps().step(), 1);
        QVERIFY(w.shown<Frame6>() && w.back()->isHidden());
        w.next()->click();

        // Step 3: the blocks written, then the lambda page.
        w.rig.sim.clearLog();
        w.next()->click();
        QCOMPARE(w.steps().step(), 3);
        const QStringList written = w.rig.received().filter(QRegularExpression("^46 "));
        QCOMPARE(written, (QStringList{"46 42 02", "46 58 02"}));
        QVERIFY(w.shown<LambdaPage>());
        QCOMPARE(w.ctx().blocks.SettingsChanged, 1);

        w.next()->click();
        QCOMPARE(w.steps().step(), 4);
        QVERIFY(w.shown<SwitchoverPage>() && !w.shown<LambdaPage>());

        // Step 6: the user files page in save mode, the panel and its buttons gone.
        w.next()->click();
        QCOMPARE(w.steps().step(), 6);
        UserFilesPage &files = w.ctx().pages.get<UserFilesPage>();
        QVERIFY(w.shown(&files) && !w.shown(&w.panel()));
        QVERIFY(files.Command25->isEnabled() && !files.Command26->isEnabled());
        QCOMPARE(w.ctx().blocks.SettingsChanged, 0);

        // A good SAVE goes on to the automatic calibration.
        saveUnderFixedNames(w.ctx(), QStringLiteral("wizard"));
        QCOMPARE(w.ctx().flags.TransferFailed, 0);
        QVERIFY(!w.shown(&files));
        QVERIFY(w.shown<AutoCalibrationPage>());
        QCOMPARE(w.steps().step(), 6);
        // Its exit ends the wizard.
        w.ctx().pages.get<Frame11>().Command29->click();
        QCOMPARE(w.steps().step(), 0);
    }

    void semiStartsAtTheVehiclePage() {
        Wizard w;
        w.ctx().blocks.SemiNoticeShown = 1;  // the run's semi notice is behind us
        QVERIFY(w.start(47));
        QCOMPARE(w.steps().step(), 2);
        QVERIFY(w.shown<Frame32>() && !w.shown<Frame6>() && w.back()->isHidden());
        w.next()->click();
        QCOMPARE(w.steps().step(), 3);
        QVERIFY(w.shown<LambdaPage>());
        w.back()->click();
        QCOMPARE(w.steps().step(), 2);
        QVERIFY(w.shown<Frame32>() && !w.back()->isHidden());
        w.back()->click();
        QCOMPARE(w.steps().step(), 2);  // never the detection
        QVERIFY(w.shown<Frame32>());
    }

    // A failed write at step 3 keeps its notice and goes back to the vehicle page; the
    // fitter's edits stay marked changed, so the exit offers them for saving.
    void failedWriteGoesBackAStep() {
        Wizard w;
        QVERIFY(w.start(62));
        w.next()->click();
        w.ctx().pages.get<Frame32>().Command70[0]->click();  // an edit
        QCOMPARE(w.ctx().blocks.SettingsChanged, 1);
        w.rig.ecu().faults.differingSecondCopy = true;
        w.next()->click();
        QCOMPARE(w.ctx().flags.TransferFailed, 1);
        QCOMPARE(w.steps().step(), 2);
        QVERIFY(w.shown<Frame32>() && !w.shown<LambdaPage>());
        QVERIFY(!w.next()->isHidden() && !w.back()->isHidden());
        QVERIFY(form2(w.ctx()).isVisible());
        QCOMPARE(w.ctx().blocks.SettingsChanged, 1);

        form2(w.ctx()).hideAndEnableMain();
        w.panel().Command23->click();
        UserFilesPage &files = w.ctx().pages.get<UserFilesPage>();
        QVERIFY(w.shown(&files));
        QVERIFY(files.Command25->isEnabled() && !files.Command26->isEnabled());
    }

    // A silent ECU at step 3: the petrol switch gives up with its notice, nothing is
    // written into the line, and the wizard stays on the vehicle page.
    void silentEcuAtStepThreeWritesNothing() {
        Wizard w;
        QVERIFY(w.start(62));
        w.next()->click();
        QVERIFY(w.rig.settle());
        w.rig.ecu().faults.noReply = -1;
        w.rig.sim.clearLog();
        w.next()->click();
        QCOMPARE(w.ctx().flags.TransferFailed, 1);
        QCOMPARE(w.rig.received().filter(QRegularExpression("^(46|FC) ")), QStringList());
        QCOMPARE(w.steps().step(), 2);
        QVERIFY(w.shown<Frame32>() && !w.shown<LambdaPage>());
        QVERIFY(form2(w.ctx()).isVisible());
    }

    // A step that cannot open keeps its notice and leaves the fitter on the step he was
    // on, its page and buttons shown; once the ECU answers, the same press opens it.
    void stepThatCannotOpenReturnsToTheStepBefore_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("press");  // 0 next, 1 back
        QTest::addColumn<bool>("silentAfterWrite");
        // Silent after the step-3 write, before the lambda page's own petrol switch.
        QTest::newRow("lambda page from step 2") << 2 << 0 << true;
        // Silent before the step-3 write, coming back from the switchover page.
        QTest::newRow("write from step 4") << 4 << 1 << false;
    }
    void stepThatCannotOpenReturnsToTheStepBefore() {
        QFETCH(int, from);
        QFETCH(int, press);
        QFETCH(bool, silentAfterWrite);
        Wizard w;
        QVERIFY(w.start(62));
        while (w.steps().step() < from)
            w.next()->click();
        w.silenceAtStreamRequest(silentAfterWrite);
        QPushButton *button = w.panel().Command68[press];
        button->click();

        QCOMPARE(w.ctx().flags.TransferFailed, 1);
        QVERIFY(form2(w.ctx()).isVisible());
        QCOMPARE(w.steps().step(), from);
        QWidget *page = from == 2 ? static_cast<QWidget *>(&w.ctx().pages.get<Frame32>())
                                  : &w.ctx().pages.get<SwitchoverPage>();
        QVERIFY(w.shown(&w.panel()) && w.shown(page) && !w.shown<LambdaPage>());
        for (QPushButton *b : {w.next(), w.back(), w.panel().Command23})
            QVERIFY(!b->isHidden());

        // The ECU answers again: the same press opens the step.
        w.answerAgain();
        form2(w.ctx()).hideAndEnableMain();
        button->click();
        QCOMPARE(w.ctx().flags.TransferFailed, 0);
        QCOMPARE(w.steps().step(), 3);
        QVERIFY(w.shown<LambdaPage>());
    }

    // SAVE at step 6 written, then the ECU silent before the automatic calibration's
    // read: the notice stays over the User files page, whose exit is there to press.
    void calibrationThatCannotOpenLeavesTheSavePage() {
        Wizard w;
        QVERIFY(w.start(62));
        while (w.steps().step() != 6)
            w.next()->click();
        w.silenceAtStreamRequest(true);
        w.save();
        QCOMPARE(w.ctx().flags.TransferFailed, 1);
        QVERIFY(form2(w.ctx()).isVisible());
        UserFilesPage &files = w.ctx().pages.get<UserFilesPage>();
        QVERIFY(w.shown(&files) && !w.shown<AutoCalibrationPage>());
        QVERIFY(files.Command27->isEnabledTo(&form1(w.ctx())));  // behind the notice
        QCOMPARE(w.steps().step(), 6);
    }

    // The fitter's edits at step 3, then the ECU silent long enough for the watchdog to
    // clear the read mark: neither İLERİ nor GERİ reads them away, and SAVE writes
    // exactly the ECU's settings with his edits.
    void editsOutliveASilence_data() {
        QTest::addColumn<int>("press");  // 0 next, 1 back
        QTest::newRow("İLERİ") << 0;
        QTest::newRow("GERİ") << 1;
    }
    void editsOutliveASilence() {
        QFETCH(int, press);
        Wizard w;
        QVERIFY(w.rig.connect());
        fillEcu(w.rig.ecu(), 62);
        auto &config = w.rig.ecu().config;
        config[OptionByteA] |= 1 << LambdaConnectedFlag;
        config[OptionByteB] |= 1 << (LambdaOemFlag - 8);
        config[OptionByteC] |= 1 << RpmSignalConnectedFlag;
        auto expected = config;
        expected[OptionByteA] &= ~(1 << LambdaConnectedFlag);
        expected[OptionByteB] &= ~(1 << (LambdaOemFlag - 8));
        expected[OptionByteC] &= ~(1 << RpmSignalConnectedFlag);
        form1(w.ctx()).show();
        menu(w.ctx()).button("Command6")->show();
        menu(w.ctx()).button("Command6")->click();
        w.next()->click();
        w.next()->click();
        QCOMPARE(w.steps().step(), 3);
        LambdaPage &lambda = w.ctx().pages.get<LambdaPage>();
        QVERIFY(w.shown(&lambda));
        lambda.Option12[0]->click();
        lambda.Option8[0]->click();

        Context &ctx = w.ctx();
        w.rig.ecu().silence(5000, w.rig.sim.nowMs());
        QVERIFY2(w.rig.sim.waitUntil([&] { return ctx.link.EcuSettingsRead == 0; }, 30000),
                 "the read mark cleared by the silence");
        const int frames = w.rig.ecu().framesSent();
        QVERIFY2(w.rig.sim.waitUntil([&] { return w.rig.ecu().framesSent() > frames + 2; }, 30000),
                 "frames again after the silence");
        w.rig.sim.clearLog();
        w.panel().Command68[press]->click();
        // After the silence the ECU is read once to learn that it is the same one; the
        // working copy keeps the edits.
        QCOMPARE(w.rig.received().filter(QRegularExpression("^AA (58|42) 02")),
                 (QStringList{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"}));
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        QCOMPARE(ctx.blocks.OptionFlags[LambdaConnectedFlag], 0);
        QCOMPARE(ctx.blocks.OptionFlags2[RpmSignalConnectedFlag], 0);

        while (w.steps().step() != 6)
            w.next()->click();
        QVERIFY(w.shown<UserFilesPage>());
        w.save();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
            QVERIFY2(w.rig.ecu().config[i] == expected[i], qPrintable(QString("position %1").arg(i)));
    }
};

QTEST_MAIN(TestSetupWizardEndToEnd)
#include "test_setupwizard_e2e.moc"
