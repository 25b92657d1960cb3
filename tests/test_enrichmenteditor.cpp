#include "calibration/enrichment.h"
#include "calibration/form7.h"
#include "link/jobcodes.h"
#include "settings/ecublocks.h"
#include "support/linkrig.h"
#include "ui/picturebox.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The enrichment editor's own controls, without the stream: editing an entry, the
// switch, and the close refusing its speed limits.
class TestEnrichmentEditor : public QObject {
    Q_OBJECT
private slots:
    // An entry chosen, a new percent, OK: the table holds the raw factor, the curve shows
    // it, and the close will offer to save.
    void editingAnEntry() {
        LinkRig rig;
        Form7 &editor = rig.form->page<Form7>();
        editor.enrich.EnrichTable.fill(32768);
        editor.engraf();

        editor.HScroll1->setValue(3);
        QCOMPARE(editor.Text2[0]->text(), QStringLiteral("3"));
        QCOMPARE(editor.Text2[1]->text(), QStringLiteral("0"));
        const std::pair<int, float> steps[] = {{10, 36045}, {-50, 16384}, {50, 49152}};
        for (const auto &[percent, raw] : steps) {
            editor.VScroll1->setValue(percent);
            QCOMPARE(editor.Text2[2]->text(), QString::number(percent));
            QCOMPARE(editor.EnrichStep, raw);
        }
        editor.VScroll1->setValue(10);
        QCOMPARE(editor.EnrichDirty, 0);
        editor.Command2->click();
        QCOMPARE(editor.enrich.EnrichTable[3], 36045.0f);
        QCOMPARE(editor.EnrichDirty, 1);
        // 1.1 is drawn at y 42, the others at 52; x = 10 + 36 i.
        const QImage curve = editor.Picture1->image();
        QCOMPARE(QColor(curve.pixel(10 + 36 * 3, 42)), colours::LightRed);
        QCOMPARE(QColor(curve.pixel(10 + 36 * 4, 52)), colours::LightRed);
        QVERIFY(QColor(curve.pixel(10 + 36 * 3, 52)) != colours::LightRed);
        // The entry's shown percent is the one before OK until it is chosen again.
        QCOMPARE(editor.Text2[1]->text(), QStringLiteral("0"));
        editor.HScroll1->setValue(4);
        editor.HScroll1->setValue(3);
        QCOMPARE(editor.Text2[1]->text(), QStringLiteral("10"));
    }

    // The switch: the value the opening shows changes nothing; the fitter's click sets
    // word 11 and marks the edit.
    void switchingEnrichmentOnAndOff() {
        LinkRig rig;
        rig.form->show();
        Form7 &editor = rig.form->page<Form7>();
        editor.show();
        Context &ctx = rig.ctx();
        ctx.blocks.DataBlock[EnrichEnableWord] = EnrichOff;
        editor.Check2->setChecked(true);
        QCOMPARE(ctx.blocks.DataBlock[EnrichEnableWord], EnrichOff);
        QCOMPARE(editor.EnrichDirty, 0);
        QTest::mouseClick(editor.Check2, Qt::LeftButton, {}, QPoint(5, editor.Check2->height() / 2));
        QVERIFY(!editor.Check2->isChecked());
        QCOMPARE(ctx.blocks.DataBlock[EnrichEnableWord], EnrichOff);
        QCOMPARE(editor.EnrichDirty, 1);
        QTest::mouseClick(editor.Check2, Qt::LeftButton, {}, QPoint(5, editor.Check2->height() / 2));
        QCOMPARE(ctx.blocks.DataBlock[EnrichEnableWord], EnrichOn);
    }

    // A refused limit turns its box light red, keeps the window open and posts nothing;
    // the upper box is judged first.
    void closeRefusesLimits_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("lowShown");
        QTest::addColumn<QString>("highShown");
        QTest::addColumn<bool>("lowRed");
        QTest::addColumn<bool>("highRed");
        QTest::newRow("upper 150") << "0" << "150" << "0" << "150" << false << true;
        QTest::newRow("lower -5") << "-5" << "3000" << "-5" << "3000" << true << false;
        QTest::newRow("lower 3000, upper 3005") << "3000" << "3005" << "3000" << "3005" << false << true;
        QTest::newRow("upper 60000 kept as 50000") << "-5" << "60000" << "-5" << "50000" << true << false;
        QTest::newRow("lower 9000 kept as 8000") << "9000" << "8005" << "8000" << "8005" << false << true;
        QTest::newRow("no number keeps the old value") << "abc" << "7000" << "500" << "7000" << true << false;
    }
    void closeRefusesLimits() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        LinkRig rig;
        Form7 &editor = rig.form->page<Form7>();
        editor.enrich.EnrichRpmLow = 500;
        editor.enrich.EnrichRpmHigh = 7000;
        editor.show();
        rig.ctx().jobs.JobCode = JobEnrichPage;
        editor.Text3[0]->setText(low);
        editor.Text3[1]->setText(high);
        QVERIFY(!editor.closeClicked());
        QVERIFY(editor.isVisible());
        QCOMPARE(rig.ctx().jobs.JobCode, int(JobEnrichPage));
        QTEST(editor.Text3[0]->text(), "lowShown");
        QTEST(editor.Text3[1]->text(), "highShown");
        QTEST(backColour(editor.Text3[0]) == colours::LightRed, "lowRed");
        QTEST(backColour(editor.Text3[1]) == colours::LightRed, "highRed");
    }
};

QTEST_MAIN(TestEnrichmentEditor)
#include "test_enrichmenteditor.moc"
