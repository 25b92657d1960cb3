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
#include "settings/setupwizard.h"
#include "settings/switchoverpage.h"
#include "settings/userfilespage.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include "ui/pages.h"
#include <QPushButton>
#include <QTest>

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
        files.Combo1->setEditText("Fiat");
        files.Combo2->setEditText("Doblo");
        files.Combo10->setEditText("2010");
        files.Combo3->setEditText("wizard");
        files.Command25->click();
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
};

QTEST_MAIN(TestSetupWizardEndToEnd)
#include "test_setupwizard_e2e.moc"
