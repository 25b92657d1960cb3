#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/form6.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include "ui/texts.h"
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
QStringList items(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
}  // namespace

// The fault codes window against the simulated ECU.
class TestFaultWindow : public QObject {
    Q_OBJECT
private slots:
    void faultsOfTheEcuAreListedAndCleared();
};

void TestFaultWindow::faultsOfTheEcuAreListedAndCleared() {
    LinkRig rig;
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    for (int n = 0; n < 64; ++n)
        ctx.texts.FaultTexts[n] = QStringLiteral("F%1").arg(n);
    rig.ecu().data[7] = 5;       // bits 0 and 2 of fault word 0
    rig.ecu().data[8] = 32768;   // bit 15 of fault word 1
    rig.ecu().data[9] = 0;
    rig.ecu().data[10] = 1;      // fault word 3, listed only with position 57 at 128
    rig.ecu().config[57] = 128;
    rig.sim.clearLog();

    menu(ctx).button("Command71")->click();
    Form6 &window = rig.form->page<Form6>();
    QVERIFY(window.isVisible());
    QCOMPARE(items(window.List1), (QStringList{"F0", "F2", "F31", "F48"}));
    QCOMPARE(ctx.link.EcuSettingsRead, 1);
    // The long stream runs on behind the window.
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
    QVERIFY(rig.received().endsWith(QStringLiteral("AA 37 02")));

    // A second reading shows its own faults once.
    rig.ecu().data[7] = 0;
    rig.ecu().data[8] = 0;
    rig.ecu().config[57] = 64;
    window.open();
    QCOMPARE(items(window.List1), QStringList());

    // KAPAT hides the window and leaves the stream running.
    window.Command2->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);

    // SİL: the next frame empties the list and clears the ECU's faults, once.
    window.show();
    window.List1->addItem(QStringLiteral("old"));
    rig.sim.clearLog();
    window.Command1->click();
    QCOMPARE(ctx.jobs.JobCode, JobClearFaults);
    QVERIFY(rig.sim.waitForCommand({0x43, 0xA8, 0x45}));
    const int framesAtClear = rig.ecu().framesSent();
    QVERIFY(rig.sim.waitUntil([&] { return rig.ecu().framesSent() >= framesAtClear + 5; }));
    QCOMPARE(rig.received().count(QStringLiteral("43 A8 45")), 1);
    QCOMPARE(window.List1->count(), 0);
    QCOMPARE(ctx.jobs.JobCode, JobNone);
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);  // the stream goes on
}

QTEST_MAIN(TestFaultWindow)
#include "test_faultwindow.moc"
