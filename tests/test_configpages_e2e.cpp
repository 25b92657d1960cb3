#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/frame9.h"
#include "settings/userfilespage.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The configuration pages against the simulated ECU: the shared opener, the steppers,
// the exit into the User files page and what SAVE then writes.
namespace {

// A 1.10 ECU (no bit-0 rule on its writes) with settings every page can show.
void fillEcu(ecusim::Engine &ecu) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = (7 * i + 3) % 200;
    const std::pair<int, int> config[] = {{7, 253}, {8, 129}, {9, 150}, {10, 160}, {72, 110},
                                          {57, 128}, {58, 0},   {52, 10},  {39, 208}, {40, 7},
                                          {73, 200}, {74, 0}};
    for (const auto &[position, value] : config)
        ecu.config[position] = value;
    for (int i = 0; i < ecusim::Engine::DataWords; ++i)
        ecu.data[i] = 0;
    ecu.data[0] = ecu.data[3] = ecu.data[5] = 16384;
    ecu.data[16] = 7800;  // 3.9 ms minimum gas time
    ecu.setVersionCode(62);
}

// YAPILANDIRMA, then one of its buttons.
void openFromMenu(LinkRig &rig, const char *button) {
    rig.form->Command12->click();
    menu(rig.ctx()).button(button)->click();
}

QStringList differences(const std::array<int, 75> &before, const std::array<int, 75> &after) {
    QStringList changed;
    for (int i = 0; i < 75; ++i)
        if (before[size_t(i)] != after[size_t(i)])
            changed << QStringLiteral("%1: %2 -> %3").arg(i).arg(before[size_t(i)]).arg(after[size_t(i)]);
    return changed;
}

// SAVE on the User files page under fixed names, then the ECU's block.
bool saveFromUserFiles(LinkRig &rig) {
    UserFilesPage &files = rig.form->page<UserFilesPage>();
    files.Combo1->setEditText(QStringLiteral("Fiat"));
    files.Combo2->setEditText(QStringLiteral("Doblo"));
    files.Combo10->setEditText(QStringLiteral("2010"));
    files.Combo3->setEditText(QStringLiteral("34 XY 77"));
    files.Command25->click();
    return rig.ctx().flags.TransferFailed == 0;
}

}  // namespace

class TestConfigPagesE2e : public QObject {
    Q_OBJECT
private slots:
    // SEVİYE AYARI: one read, the long stream once, the sensor voltage of each frame;
    // the lamp steppers and the level setting; the exit stops the stream and offers the
    // changes for saving; SAVE writes the edited positions and no other.
    void fuelLevelEditExitAndSave() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        rig.ecu().live.fuelLevelV = 3.25;
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        const auto original = rig.ecu().config;

        rig.sim.clearLog();
        openFromMenu(rig, "Command14");
        QVERIFY(!page.isHidden());
        QVERIFY(!rig.form->page<Frame1>().isHidden());
        QVERIFY(rig.form->Command12->isHidden());
        QVERIFY(menu(ctx).button("Command14")->isHidden());
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        QVERIFY(rig.sim.waitUntil([&] { return page.Text4[0]->text() == QLatin1String("3.25"); }, 30000));
        const QStringList opening = rig.received();
        QCOMPARE(opening.count(QStringLiteral("AA 37 02")) - opening.count(QStringLiteral("AA 37 00")), 1);
        QCOMPARE(opening.last(), QStringLiteral("AA 37 02"));
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.21"));
        QCOMPARE(page.Text4[2]->text(), QStringLiteral("0.04"));
        QCOMPARE(page.Text4[5]->text(), QStringLiteral("110"));
        QCOMPARE(ctx.blocks.SettingsChanged, 0);

        // No lamp chosen: nothing changes.
        page.Command42[0]->click();
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
        // LED 1 up twice from 253 stops at 254; LED 2 down twice from 129 at 128.
        page.Option3[0]->setChecked(true);
        page.Command42[0]->click();
        page.Command42[0]->click();
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.25"));
        page.Option3[1]->setChecked(true);
        page.Command42[1]->click();
        page.Command42[1]->click();
        QCOMPARE(page.Text4[2]->text(), QStringLiteral("0"));
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        // The level setting is kept a byte, and the box says so.
        page.Text4[5]->setText(QStringLiteral("300"));
        emit page.Text4[5]->editingFinished();
        QCOMPARE(page.Text4[5]->text(), QStringLiteral("255"));

        // The exit: the stream stops on the next frame; the User files page in save mode.
        rig.sim.clearLog();
        rig.form->page<Frame1>().Command23->click();
        QVERIFY(page.isHidden());
        QVERIFY(rig.form->page<Frame1>().isHidden());
        UserFilesPage &files = rig.form->page<UserFilesPage>();
        QVERIFY(!files.isHidden());
        QVERIFY(files.Command25->isEnabled());
        QVERIFY(!files.Command26->isEnabled());
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000));
        QVERIFY(rig.settle());
        QCOMPARE(rig.received(), QStringList{"AA 37 00"});

        QVERIFY(saveFromUserFiles(rig));
        QCOMPARE(differences(original, rig.ecu().config),
                 (QStringList{"7: 253 -> 254", "8: 129 -> 128", "72: 110 -> 255"}));
    }

    // The exit without changes goes back to the YAPILANDIRMA column; a second opening
    // reads nothing.
    void exitWithoutChangesAndReopen() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        openFromMenu(rig, "Command14");
        QVERIFY(!page.isHidden());
        rig.form->page<Frame1>().Command23->click();
        QVERIFY(rig.form->page<UserFilesPage>().isHidden());
        QVERIFY(!menu(ctx).button("Command14")->isHidden());
        QVERIFY(!rig.form->Command12->isHidden());
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000));
        QVERIFY(rig.settle());

        rig.ecu().config[7] = 200;  // changed behind the tool's back: not read again
        rig.sim.clearLog();
        menu(ctx).button("Command14")->click();
        QVERIFY(!page.isHidden());
        QCOMPARE(rig.received().filter(QRegularExpression("^AA (42|58)")), QStringList{});
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.21"));
    }

    // FABRİKA AYARLARINA DÖN: the pages show the defaults; the settings are not marked
    // changed by it.
    void factoryDefaultsRefreshThePages() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        openFromMenu(rig, "Command14");
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.21"));
        rig.form->page<Frame1>().Command23->click();
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000));
        QVERIFY(rig.settle());

        menu(ctx).button("Command24")->click();
        QVERIFY(!rig.form->page<UserFilesPage>().isHidden());
        QVERIFY(rig.form->page<Frame1>().isHidden());
        // default110.dfp: lamps at 140, 160, 180, 200 and the setting 110.
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("0.5"));
        QCOMPARE(page.Text4[4]->text(), QStringLiteral("3"));
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
    }
};

QTEST_MAIN(TestConfigPagesE2e)
#include "test_configpages_e2e.moc"
