#include "link/linkstate.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/switchoverpage.h"
#include "settings/switchoverrules.h"
#include "shell/form1.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The switchover page with its settings as read in this connection (no ECU needed):
// its displays, its two pairs, the beeper and the fold button.
class TestSwitchoverPage : public QObject {
    Q_OBJECT
private slots:
    void pageSteps() {
        Form1 form;
        Context &ctx = form.context();
        ctx.link.EcuSettingsRead = 1;
        for (int k = 0; k < 84; ++k)
            ctx.texts.LangText[size_t(k)] = QStringLiteral("T%1").arg(k);
        EcuBlocks &b = ctx.blocks;
        b.VersionCode = 2;
        b.ConfigBlock[SwitchoverTempPos] = 172;
        setConfigPair(b, SwitchoverRpmPeriodLow, 3750000 / 2600);
        b.ConfigBlock[OverlapRevsPos] = 3;
        b.ConfigBlock[SwitchoverDelayPos] = 25;
        b.ConfigBlock[MinGasPressurePos] = 20;
        b.ConfigBlock[GasDeadTimePos] = 10;
        b.OptionFlags[SwitchoverBeepFlag] = 1;
        konvert(b);
        ctx.pages.open("Switchover");
        SwitchoverPage &page = form.page<SwitchoverPage>();

        QVERIFY(page.isVisibleTo(&form) && page.Frame7->isVisibleTo(&form));
        QCOMPARE(page.Text2[4]->text(), "40");
        QCOMPARE(page.Text2[5]->text(), "2600");
        QCOMPARE(page.Text2[6]->text(), "3");
        QCOMPARE(page.Text2[0]->text(), "T41");
        QCOMPARE(page.Text3[4]->text(), "190");
        QVERIFY(page.Check4->isChecked());
        QCOMPARE(b.SettingsChanged, 0);  // shown by tkonvert, not clicked

        // No option: Command36 changes nothing; Command39 only shows the pressures.
        page.Command36[0]->click();
        QCOMPARE(b.SettingsChanged, 0);
        page.Text3[4]->setText("x");
        page.Command39[0]->click();
        QCOMPARE(page.Text3[4]->text(), "190");
        QCOMPARE(b.SettingsChanged, 0);

        // The RPM threshold's option (Option1(6)).
        page.Option1[6]->setChecked(true);
        page.Command36[0]->click();
        QCOMPARE(int(b.ConfigBlock[2]), 108);
        QCOMPARE(int(b.ConfigBlock[3]), 5);
        QCOMPARE(page.Text2[5]->text(), "2701");
        QCOMPARE(b.SettingsChanged, 1);
        page.Option1[9]->setChecked(true);
        page.Command36[1]->click();
        QCOMPARE(page.Text2[0]->text(), "T40");
        page.Option2[1]->setChecked(true);
        page.Command39[1]->click();
        QCOMPARE(int(b.ConfigBlock[GasDeadTimePos]), 9);

        // The beeper by the user's click.
        b.SettingsChanged = 0;
        page.Check4->click();
        QCOMPARE(b.OptionFlags[SwitchoverBeepFlag], 0);
        QCOMPARE(b.SettingsChanged, 1);

        // Folded at start: the first press unfolds.
        QCOMPARE(page.frame7Twips(), SwitchoverPage::FoldedTwips);
        page.Command74->click();
        QCOMPARE(page.frame7Twips(), SwitchoverPage::UnfoldedTwips);
        page.Command74->click();
        QCOMPARE(page.frame7Twips(), SwitchoverPage::FoldedTwips);
    }
};

QTEST_MAIN(TestSwitchoverPage)
#include "test_switchoverpage.moc"
