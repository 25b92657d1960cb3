#include "link/linkstate.h"
#include "platform/dialogs.h"
#include "settings/comfortpage.h"
#include "settings/comfortrules.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "support/testclock.h"
#include "ui/pages.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The main window shown, its settings as read in this connection (no ECU needed), and
// every message box answered and counted.
struct Opened {
    Form1 form;
    QStringList messages;
    explicit Opened(int versionCode = 62, std::initializer_list<int> flagsOn = {}) {
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            messages << request.text;
            return platform::Answer::Ok;
        });
        Context &ctx = form.context();
        ctx.link.EcuSettingsRead = 1;
        EcuBlocks &b = ctx.blocks;
        b.VersionCode = versionCode;
        for (int flag : flagsOn)
            b.OptionFlags[size_t(flag)] = 1;
        konvert(b);
        b.ConfigBlock[TipIn.enrichment] = 192;
        b.ConfigBlock[TipIn.resolveTime] = 20;
        b.DataBlock[PowerTurnRpmWord] = 3000;
        b.DataBlock[PowerTurnTimeWord] = 30000;
        setConfigPair(b, IdleSwitchPeriodLow, 1250);
        form.show();
        ctx.pages.open("DrivingComfort");
    }
    ~Opened() { platform::setMessageAnswerer({}); }
    ComfortPage &page() { return form.page<ComfortPage>(); }
    EcuBlocks &blocks() { return form.context().blocks; }
};

float powerTurnRpm(Opened &o) { return o.blocks().DataBlock[PowerTurnRpmWord]; }

}  // namespace

// The driving comfort page: its opening, its check boxes and its press-and-hold pairs.
class TestComfortPage : public QObject {
    Q_OBJECT
private slots:
    // Showing the groups sets the check boxes from the flags without marking the
    // settings changed (Check7 among them); semi firmware takes no tip input.
    void opening_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("tipsEnabled");
        for (int v : {45, 49, 51, 65, 69})
            QTest::newRow(qPrintable(QString::number(v))) << v << false;
        for (int v : {44, 50, 64, 70})
            QTest::newRow(qPrintable(QString::number(v))) << v << true;
    }
    void opening() {
        QFETCH(int, version);
        QFETCH(bool, tipsEnabled);
        Opened o(version, {IdleSwitchEnableFlag, ReturnToGasEnableFlag, TipInEnableFlag});
        ComfortPage &page = o.page();
        QVERIFY(page.isVisible());
        QCOMPARE(page.Frame8[4]->isEnabled(), tipsEnabled);
        QCOMPARE(page.Frame8[5]->isEnabled(), tipsEnabled);
        QVERIFY(page.Check3->isChecked() && page.Check7->isChecked() && page.Check5->isChecked());
        QVERIFY(!page.Check6->isChecked());
        QCOMPARE(page.Text14[0]->text(), "3000");
        QCOMPARE(page.Text8[1]->text(), "50");
        QCOMPARE(o.blocks().SettingsChanged, 0);
    }

    void checkBoxes() {
        Opened o(62, {IdleSwitchEnableFlag, ReturnToGasEnableFlag, TipInEnableFlag});
        ComfortPage &page = o.page();
        EcuBlocks &b = o.blocks();

        // Tip-in off blanks its four boxes; on again refills them from the positions.
        page.Check5->click();
        QCOMPARE(b.OptionFlags[TipInEnableFlag], 0);
        QCOMPARE(b.SettingsChanged, 1);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(page.Text8[i]->text(), " ");
        page.Check5->click();
        QCOMPARE(page.Text8[1]->text(), "50");
        QCOMPARE(b.OptionFlags[TipInEnableFlag], 1);

        // The idle switch off clears Check7 but keeps its flag; Check7 cannot be ticked
        // then; the switch on shows it again.
        page.Check3->click();
        QVERIFY(!page.Check7->isChecked());
        QCOMPARE(page.Text14[0]->text(), " ");
        QCOMPARE(b.OptionFlags[ReturnToGasEnableFlag], 1);
        page.Check7->click();
        QVERIFY(!page.Check7->isChecked());
        QCOMPARE(b.OptionFlags[ReturnToGasEnableFlag], 1);
        page.Check3->click();
        QVERIFY(page.Check7->isChecked());
        page.Check7->click();
        QCOMPARE(b.OptionFlags[ReturnToGasEnableFlag], 0);
        QCOMPARE(int(b.ConfigBlock[OptionByteB]) >> 4 & 1, 0);

        // The injector warning: once, whether Check1 or the Command34 pair comes first,
        // until the panel's exit.
        page.Check1->click();
        QCOMPARE(o.messages, QStringList{o.form.context().texts.LangText[80]});
        QCOMPARE(b.OptionFlags[SemiGroupFlag], 1);
        page.Check1->click();
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(b.OptionFlags[SemiGroupFlag], 0);
        b.SettingsChanged = 0;  // the exit then goes back to the menu
        o.form.context().pages.get<Frame1>().Command23->click();
        QCOMPARE(page.InjectorWarningShown, 0);
    }

    // The first repeat's pause is 800 ms after a release, and 1000 ms again after the
    // configuration panel's exit.
    void exitRestoresTheFirstPause() {
        Opened o;
        ComfortPage &page = o.page();
        page.Option7[3]->setChecked(true);
        QTest::mouseClick(page.Command72[0], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(powerTurnRpm(o), 3100.0f, 5000);
        QCOMPARE(page.hold().interval(), 800);
        o.blocks().SettingsChanged = 0;
        o.form.context().pages.get<Frame1>().Command23->click();
        QCOMPARE(page.hold().interval(), 1000);
    }

    // The first press on the injector pair only warns; the next steps.
    void injectorPairWarnsFirst() {
        Opened o;
        ComfortPage &page = o.page();
        page.Option4[0]->setChecked(true);
        const float before = o.blocks().ConfigBlock[InjectorPeakTimeLow];
        QTest::mouseClick(page.Command34[0], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(o.messages.size(), 1, 5000);
        QCOMPARE(o.blocks().ConfigBlock[InjectorPeakTimeLow], before);
        QCOMPARE(o.blocks().SettingsChanged, 0);
        QTest::mouseClick(page.Command34[0], Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(o.blocks().ConfigBlock[InjectorPeakTimeLow] != before, 5000);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.blocks().SettingsChanged, 1);
    }

    // A short click steps once; the keyboard's (or code's) click steps nothing; no
    // option selected steps nothing but shows the group.
    void clicksStepOnce() {
        Opened o;
        ComfortPage &page = o.page();
        page.Command72[0]->click();
        QCOMPARE(powerTurnRpm(o), 3000.0f);
        QTest::mouseClick(page.Command72[0], Qt::LeftButton);
        QTest::qWait(testclock::wallMs(50));
        QCOMPARE(powerTurnRpm(o), 3000.0f);
        QCOMPARE(o.blocks().SettingsChanged, 0);
        page.Option7[3]->setChecked(true);
        QTest::mouseClick(page.Command72[0], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(powerTurnRpm(o), 3100.0f, 5000);
        // Past the first repeat's pause: still one step.
        QTest::qWait(testclock::wallMs(1200));
        QCOMPARE(powerTurnRpm(o), 3100.0f);
        QCOMPARE(page.Text14[3]->text(), "3100");
        QVERIFY(!o.page().hold().running());
    }

    // Held, the value repeats until the release; a release that never comes (the
    // button hidden under the mouse) ends the repeats at the next tick.
    void holdRepeatsUntilReleased() {
        Opened o;
        ComfortPage &page = o.page();
        page.Option7[3]->setChecked(true);
        QPushButton *minus = page.Command72[1];
        QTest::mousePress(minus, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(powerTurnRpm(o) <= 2700.0f, 10000);  // the press and three repeats
        QTest::mouseRelease(minus, Qt::LeftButton);
        const float released = powerTurnRpm(o);
        QVERIFY(!page.hold().running());
        QTest::qWait(testclock::wallMs(400));
        QCOMPARE(powerTurnRpm(o), released);

        QTest::mousePress(minus, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(powerTurnRpm(o) <= released - 300, 10000);
        minus->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!page.hold().running(), 5000);
        const float lost = powerTurnRpm(o);
        QTest::qWait(testclock::wallMs(400));
        QCOMPARE(powerTurnRpm(o), lost);
        QVERIFY(lost > 0);
    }
};

QTEST_MAIN(TestComfortPage)
#include "test_comfortpage.moc"
