#include "calibration/frame11.h"
#include "calibration/frame30.h"
#include "link/linkstate.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/frame32.h"
#include "settings/frame6.h"
#include "settings/frame9.h"
#include "settings/lambdapage.h"
#include "settings/switchoverpage.h"
#include "shell/languages.h"
#include "support/linkrig.h"
#include "support/looks.h"
#include "support/windows.h"
#include "ui/pages.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// What the configuration pages show, as the fitter sees it against the simulated ECU:
// every text readable on what it stands on, every page inside the 1024 x 700 window.
namespace {

void fillEcu(ecusim::Engine &ecu, int version) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = (7 * i + 3) % 200;
    for (int i = 0; i < ecusim::Engine::DataWords; ++i)
        ecu.data[i] = 0;
    ecu.data[0] = ecu.data[3] = ecu.data[5] = 16384;
    ecu.data[16] = 3000;
    ecu.config[OptionByteA] = 2;    // lambda connected
    ecu.config[OptionByteB] = 128;  // OEM lambda
    ecu.setVersionCode(version);
}

struct Shown {
    LinkRig rig;
    Context &ctx() { return rig.ctx(); }
    Frame1 &panel() { return ctx().pages.get<Frame1>(); }

    bool start(int version) {
        if (!rig.connect())
            return false;
        fillEcu(rig.ecu(), version);
        form1(ctx()).show();
        return QTest::qWaitForWindowExposed(&form1(ctx()));
    }
    bool leave() {
        form2(ctx()).hideAndEnableMain();
        ctx().blocks.SettingsChanged = 0;
        panel().setExitsEnabled(true);
        return leavePanel(rig);
    }
    // What is wrong with the window as it stands, page `page` in view.
    QStringList faults(QWidget *page) {
        QCoreApplication::processEvents();
        QStringList found;
        if (form1(ctx()).size() != QSize(1024, 700))
            found << QStringLiteral("window %1 x %2").arg(form1(ctx()).width()).arg(form1(ctx()).height());
        return found + unreadable(page) + cutOff(page);
    }
};

}  // namespace

class TestConfigPagesLook : public QObject {
    Q_OBJECT
private slots:
    // Each page of the panel opened in turn, folded and unfolded, with its states that
    // paint text, in both languages: the window stays 1024 x 700 and every text can be
    // read.
    void everyPageFitsAndReads_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("language");
        for (const char *language : {"TURKCE", "ENGLISH"}) {
            QTest::addRow("1.10, %s", language) << 62 << language;
            QTest::addRow("1.10 semi, %s", language) << 67 << language;
        }
    }
    void everyPageFitsAndReads() {
        QFETCH(int, version);
        QFETCH(QString, language);
        Shown s;
        Context &ctx = s.ctx();
        ctx.texts.LangIndex = language == QLatin1String("TURKCE") ? 0 : 1;
        QVERIFY(!langyukle(ctx, language));
        QVERIFY(s.start(version));
        QWidget *panel = &s.panel();
        QStringList found;
        const auto look = [&](const QString &where) {
            for (const QString &fault : s.faults(panel))
                found << where + QStringLiteral(": ") + fault;
        };

        ctx.pages.open("FuelLevel");
        form2(ctx).hideAndEnableMain();  // the semi notice
        look(QStringLiteral("fuel level"));
        QVERIFY2(s.leave(), "fuel level left");

        ctx.pages.open("VehicleInjectors");
        form2(ctx).hideAndEnableMain();  // the semi notice
        Frame32 &vehicle = ctx.pages.get<Frame32>();
        look(QStringLiteral("vehicle"));
        vehicle.Command73->click();
        look(QStringLiteral("vehicle unfolded"));
        vehicle.Command73->click();
        look(QStringLiteral("vehicle folded"));
        if (vehicle.Command69->isEnabled()) {
            vehicle.Command69->click();
            Frame6 &detection = ctx.pages.get<Frame6>();
            detection.Label8[7]->setText(QStringLiteral("T30"));
            look(QStringLiteral("detection"));
            detection.Command30[1]->click();
        }
        QVERIFY2(s.leave(), "vehicle left");

        ctx.pages.open("Switchover");
        SwitchoverPage &switchover = ctx.pages.get<SwitchoverPage>();
        look(QStringLiteral("switchover"));
        switchover.Command74->click();
        look(QStringLiteral("switchover unfolded"));
        switchover.Command74->click();
        look(QStringLiteral("switchover folded"));
        QVERIFY2(s.leave(), "switchover left");

        ctx.pages.open("Lambda");
        LambdaPage &lambda = ctx.pages.get<LambdaPage>();
        look(QStringLiteral("lambda"));
        if (lambda.Option8[2]->isEnabled()) {
            lambda.Option8[2]->click();
            lambda.Command37->click();  // the prompt
            look(QStringLiteral("lambda prompt"));
        }
        QVERIFY2(s.leave(), "lambda left");

        ctx.pages.open("DrivingComfort");
        look(QStringLiteral("driving comfort"));
        QVERIFY2(s.leave(), "driving comfort left");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The manual calibration page as the fitter opens it, AYARLAR then MANUEL AYAR, in
    // both languages and for both offset models: the window stays 1024 x 700 with the
    // page whole in it, the offset slider's "Zengin" at its rich end, and so it stays
    // after ÇIKIŞ.
    void manualPageFits_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("language");
        for (const char *language : {"TURKCE", "ENGLISH"}) {
            QTest::addRow("1.10, %s", language) << 62 << language;
            QTest::addRow("1.10 semi, %s", language) << 67 << language;
        }
    }
    void manualPageFits() {
        QFETCH(int, version);
        QFETCH(QString, language);
        Shown s;
        Context &ctx = s.ctx();
        ctx.texts.LangIndex = language == QLatin1String("TURKCE") ? 0 : 1;
        QVERIFY(!langyukle(ctx, language));
        QVERIFY(s.start(version));
        form1(ctx).Command2->click();
        menu(ctx).button("Command10")->click();
        form2(ctx).hideAndEnableMain();  // the semi notice
        Frame30 &page = ctx.pages.get<Frame30>();
        QVERIFY(page.isVisible());
        QStringList found = s.faults(&page);
        // Semi firmware's offset only enriches: "Zengin" at the slider's right end.
        const bool richAtRight = page.Label2[1]->x() > page.Label2[3]->x();
        QCOMPARE(richAtRight, version == 67);
        ctx.pages.get<Frame11>().Command29->click();
        QVERIFY(!page.isVisible());
        QCoreApplication::processEvents();
        if (form1(ctx).size() != QSize(1024, 700))
            found << QStringLiteral("after ÇIKIŞ: window %1 x %2").arg(form1(ctx).width()).arg(form1(ctx).height());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestConfigPagesLook)
#include "test_configpages_look.moc"
