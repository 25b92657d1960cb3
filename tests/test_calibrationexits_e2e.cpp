#include "calibration/enrichment.h"
#include "calibration/form7.h"
#include "calibration/frame13.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QPushButton>
#include <QTest>

// The calibration pages and the enrichment editor against the simulated ECU, at their
// edges: every opener first brings the engine to petrol and reads the ECU.
namespace {

// An ECU with the enrichment table (applied from 1000 to 6000 rpm) and the pair
// 1.00 / 1.00 ms at 3.00 ms in force, idling at 2000 rpm on petrol.
void calibratedEcu(LinkRig &rig) {
    rig.ecu().extended = true;
    rig.ecu().setVersionCode(62);
    auto &data = rig.ecu().data;
    data[0] = 16384;
    data[1] = 2000;
    data[2] = 6000;
    data[3] = 16384;
    data[4] = 2000;
    data[EnrichRpmLowWord] = 1000;
    data[EnrichRpmHighWord] = 6000;
    for (int i = 0; i < EnrichEntries; ++i)
        data[EnrichTableWord + i] = 32768;
    rig.ecu().live.rpm = 2000;
}

// AYARLAR, then the opener; whether its page or window shows.
bool openFromMenu(LinkRig &rig, const char *opener) {
    rig.form->Command2->click();
    menu(rig.ctx()).button(opener)->click();
    const QString name = QString::fromLatin1(opener);
    if (name == QLatin1String("Command21"))
        return rig.form->page<Form7>().isVisible();
    if (name == QLatin1String("Command11"))
        return rig.form->page<Frame13>().isVisible();
    return rig.form->findChild<QWidget *>(QStringLiteral("Frame11"))->isVisible();
}

}  // namespace

class TestCalibrationExitsE2E : public QObject {
    Q_OBJECT
private slots:
    // Settings read before (EcuSettingsRead) change nothing: each opener switches the
    // engine to petrol (the long stream's request first) and reads both blocks before
    // it enters channel mode.
    void everyOpenerSwitchesToPetrolFirst_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("OTOMATIK AYAR") << "Command9";
        QTest::newRow("MANUEL AYAR") << "Command10";
        QTest::newRow("YOL AYARI") << "Command11";
        QTest::newRow("harita") << "Command21";
    }
    void everyOpenerSwitchesToPetrolFirst() {
        QFETCH(QString, opener);
        LinkRig rig;
        calibratedEcu(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        QCOMPARE(readSettingsUnlessRead(rig.ctx()), SettingsRead::ReadNow);
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        QVERIFY(openFromMenu(rig, qPrintable(opener)));
        const QStringList received = rig.received();
        QCOMPARE(received.value(0), QStringLiteral("AA 37 02"));
        const qsizetype channelMode = received.indexOf(QStringLiteral("21 21 05"));
        QVERIFY(channelMode > 0);
        for (const char *read : {"AA 42 02", "AA 58 02"}) {
            const qsizetype at = received.indexOf(QLatin1String(read));
            QVERIFY2(at > 0 && at < channelMode, read);
        }
    }
};

QTEST_MAIN(TestCalibrationExitsE2E)
#include "test_calibrationexits_e2e.moc"
