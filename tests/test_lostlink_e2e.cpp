#include "calibration/frame13.h"
#include "link/linkstate.h"
#include "link/timerbank.h"
#include "shell/frame12.h"
#include "settings/userfilespage.h"
#include "shell/testpanel.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The adapter pulled under the pages that drive the car, pressed with real clicks
// against the simulated ECU: a test that cannot reach the ECU does not run and says why,
// what never went out is not shown as done, a page left with its ECU maybe on gas or in
// channel mode says so, and the first exchange once the search finds the ECU again takes
// it back to petrol and out of channel mode.
namespace {

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

// A choice is pressed on its round mark: the row may be wider than what takes a click.
void choose(QRadioButton *choice) {
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(choice->height() / 2, choice->height() / 2));
}

bool pullAdapter(LinkRig &rig) {
    rig.sim.unplug();
    return rig.sim.waitUntil([&] { return rig.ctx().link.EcuConnected == 0; }, 5000);
}

// TESHIS, then the column's button.
void openFromDiagnostics(LinkRig &rig, const char *button) {
    press(rig.form->Command3);
    press(menu(rig.ctx()).button(QString::fromLatin1(button)));
}

// The adapter plugged in again and TESHIS pressed: what the ECU received from the search
// on, the line at rest.
QStringList searchedAgain(LinkRig &rig) {
    if (!rig.sim.plugIn()) {
        qWarning() << "no terminal:" << rig.sim.errorString();
        return {};
    }
    rig.sim.clearLog();
    press(rig.form->Command3);
    if (rig.ctx().link.EcuConnected != 1 || !rig.settle())
        return {};
    return rig.receivedOnce();
}

bool onPetrolOutOfChannelMode(LinkRig &rig) {
    const ecusim::Engine &ecu = rig.ecu();
    return !ecu.channels.mode && ecu.channels.gas == std::array<bool, 4>{} && (ecu.live.fuelState & 0x20) != 0;
}

const QStringList ProbeThenReturnToPetrol{"AA 37 02", "16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"};

}  // namespace

class TestLostLinkE2E : public QObject {
    Q_OBJECT

    QString text(LinkRig &rig, ui::Msg message) { return ui::text(message, rig.ctx().texts.LangIndex); }

private slots:
    // ELEMAN TESTİ with the adapter pulled: TEST asks no one to listen for a part it
    // cannot drive; it says why and is free again at once. Pulled during a pulse series,
    // the series ends there, said likewise.
    void componentTestWithTheLinkLost_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("duringTheSeries");
        QTest::newRow("the switch") << 0 << false;
        QTest::newRow("the electrovalve") << 1 << false;
        QTest::newRow("the electrovalve, pulled during its pulses") << 1 << true;
    }
    void componentTestWithTheLinkLost() {
        QFETCH(int, choice);
        QFETCH(bool, duringTheSeries);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        openFromDiagnostics(rig, "Command17");
        TestPanel &panel = rig.form->page<TestPanel>();
        QVERIFY(panel.isVisible());
        choose(panel.Option9[choice]);
        QVERIFY(panel.Option9[choice]->isChecked());

        Messages messages;
        if (duringTheSeries) {
            rig.sim.clearLog();
            press(panel.Command38);
            QVERIFY2(rig.sim.waitUntil([&] { return rig.sim.log().size() >= 3; }, 5000), "three pulses");
        }
        QVERIFY2(pullAdapter(rig), "the link lost");
        if (duringTheSeries) {
            QVERIFY2(rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 5000), "TEST free again");
            QVERIFY2(rig.sim.waitUntil([&] { return messages.texts.size() == 2; }, 5000), "the notice");
            QCOMPARE(messages.texts, (QStringList{"T5", text(rig, ui::Msg::TestNotRun)}));
        } else {
            press(panel.Command38);
            QCOMPARE(messages.texts, QStringList{text(rig, ui::Msg::TestNotRun)});
            QVERIFY(panel.Command38->isEnabled());
        }
        QVERIFY(!ctx.timers[Timer5ComponentPulse].enabled());
        QCOMPARE(panel.TestPulseCount, 0);
    }

    // The flow test on pairs with cylinders 1 and 4 on gas, then the adapter pulled: the
    // exit is free to leave by, a cylinder pressed sends nothing, changes no button and
    // says why, and ÇIKIŞ says the ECU could not be told to return to petrol. The search
    // that finds the ECU again takes it back before anything else, and the page opens
    // again on petrol.
    void flowTestWithTheLinkLost() {
        LinkRig rig;
        rig.ecu().setVersionCode(41);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        openFromDiagnostics(rig, "Command65");
        TestPanel &panel = rig.form->page<TestPanel>();
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.FlowTestActive, 1);
        rig.sim.clearLog();
        press(panel.Command64[0]);
        QCOMPARE(rig.received(), (QStringList{"21 21 05", "21 21 02", "21 21 02", "21 21 02"}));
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{true, false, false, true}));
        QVERIFY(!panel.Command46->isEnabled());

        QVERIFY2(pullAdapter(rig), "the link lost");
        QVERIFY(panel.Command46->isEnabled());
        Messages messages;
        const qsizetype writes = rig.writes.size();
        press(panel.Command64[0]);
        QCOMPARE(messages.texts, QStringList{text(rig, ui::Msg::TestNotRun)});
        for (int i : {0, 3}) {
            QVERIFY(panel.CylinderOnGas[i]);
            QCOMPARE(panel.Command64[i]->text(), QStringLiteral("T19"));
        }
        press(panel.Command46);
        QVERIFY(!panel.isVisible());
        QCOMPARE(messages.texts, (QStringList{text(rig, ui::Msg::TestNotRun), text(rig, ui::Msg::PetrolNotTold)}));
        QCOMPARE(rig.writes.size(), writes);

        QCOMPARE(searchedAgain(rig), ProbeThenReturnToPetrol);
        QVERIFY(onPetrolOutOfChannelMode(rig));
        press(menu(ctx).button(QStringLiteral("Command65")));
        QVERIFY(panel.isVisible());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(panel.Command64[i]->text(), QStringLiteral("T20"));
        QVERIFY(panel.Command46->isEnabled());
    }

    // The live data page after GAZ, the adapter pulled, ÇIKIŞ: the page closes saying
    // that the ECU could not be told to return to petrol, and the search that finds it
    // again takes it back first. Taken back to petrol on the page before the pull, the
    // exit has nothing to tell and the search nothing to undo.
    void liveDataPageWithTheLinkLost_data() {
        QTest::addColumn<bool>("leftOnGas");
        QTest::newRow("on gas") << true;
        QTest::newRow("back on petrol") << false;
    }
    void liveDataPageWithTheLinkLost() {
        QFETCH(bool, leftOnGas);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        openFromDiagnostics(rig, "Command16");
        Frame12 &page = rig.form->page<Frame12>();
        QVERIFY(page.isVisible());
        QVERIFY2(rig.sim.waitUntil([&] { return rig.ecu().framesSent() > 2; }), "the page's frames");
        press(page.Command54);
        QVERIFY2(rig.sim.waitUntil([&] { return !page.FuelButtonOnPetrol && page.Command54->isEnabled(); }),
                 "the page on gas");
        if (!leftOnGas) {
            press(page.Command54);
            QVERIFY2(rig.sim.waitUntil([&] { return page.FuelButtonOnPetrol && ctx.jobs.JobCode == 0; }),
                     "the page back on petrol");
        }

        QVERIFY2(pullAdapter(rig), "the link lost");
        Messages messages;
        press(page.Command58);
        QVERIFY(!page.isVisible());
        QCOMPARE(messages.texts, leftOnGas ? QStringList{text(rig, ui::Msg::PetrolNotTold)} : QStringList{});

        const QStringList probeAlone{"AA 37 02", "AA 37 00"};
        QCOMPARE(searchedAgain(rig), leftOnGas ? ProbeThenReturnToPetrol : probeAlone);
        QVERIFY((rig.ecu().live.fuelState & 0x20) != 0);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        if (leftOnGas)
            QVERIFY(!rig.ecu().channels.mode);
    }

    // The road page with its stream, the adapter pulled, ÇIK: the save page opens saying
    // that the ECU could not be told to return to petrol, and the search that finds it
    // again takes it back and out of channel mode first.
    void roadPageWithTheLinkLost() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        press(rig.form->Command2);
        press(menu(ctx).button(QStringLiteral("Command11")));
        Frame13 &page = rig.form->page<Frame13>();
        QVERIFY(page.isVisible());
        QVERIFY2(rig.sim.waitUntil([&] { return rig.ecu().channels.mode && rig.ecu().framesSent() > 2; }),
                 "the page's frames, in channel mode");

        QVERIFY2(pullAdapter(rig), "the link lost");
        Messages messages;
        press(page.Command66);
        QVERIFY(!page.isVisible());
        QCOMPARE(messages.texts, QStringList{text(rig, ui::Msg::PetrolNotTold)});
        press(rig.form->page<UserFilesPage>().Command27);

        QCOMPARE(searchedAgain(rig), ProbeThenReturnToPetrol);
        QVERIFY(onPetrolOutOfChannelMode(rig));
    }
};

QTEST_MAIN(TestLostLinkE2E)
#include "test_lostlink_e2e.moc"
