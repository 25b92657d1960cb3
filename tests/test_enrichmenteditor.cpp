#include "calibration/enrichment.h"
#include "calibration/form7.h"
#include "link/jobcodes.h"
#include "settings/ecublocks.h"
#include "link/livevalues.h"
#include "shell/languages.h"
#include "support/linkrig.h"
#include "support/plotcaptions.h"
#include "ui/picturebox.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>

namespace {

// The editor on the screen with its MAP and DeltaP axes both shown, laid out.
bool showWithEveryAxis(Form7 &editor) {
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return false;
    for (int item : {0, 1}) {
        editor.Check1[item]->setChecked(true);
        editor.axisClicked(item);
    }
    QApplication::processEvents();
    return true;
}

}  // namespace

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
        // The bar holds the percent negated: its top is +50 %.
        const std::pair<int, float> steps[] = {{10, 36045}, {-50, 16384}, {50, 49152}};
        for (const auto &[percent, raw] : steps) {
            editor.VScroll1->setValue(-percent);
            QCOMPARE(editor.Text2[2]->text(), QString::number(percent));
            QCOMPARE(editor.EnrichStep, raw);
        }
        editor.VScroll1->setValue(-10);  // +10 %: the bar holds it negated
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

    // The curve's ms captions under their points, the plot's captions beside the grid
    // lines of "devir.bmp" that carry their values, at the size the window has.
    void captionsStandAtTheirValues() {
        LinkRig rig;
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(showWithEveryAxis(editor));
        const auto check = [](const PictureBox *picture, const QLabel *caption, Qt::Orientation axis, double at,
                              bool atAnEnd = false) {
            const QString misplaced = captionMisplaced(picture, caption, axis, at, atAnEnd);
            QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        };
        for (int k = 0; k <= 4; ++k)
            check(editor.Picture1, editor.Label2[k], Qt::Horizontal, 10 + 36 * 5 * k);
        for (int k = 0; k <= 4; ++k)
            check(editor.Picture2, editor.Label4[k], Qt::Vertical, 353 - 13 * (25 - 5 * k));
        for (int k = 7; k <= 12; ++k)
            check(editor.Picture2, editor.Label2[k], Qt::Horizontal, 100 * (k - 6));
        const struct {
            int frame;
            const char *text;
            double mbar;
        } pressures[] = {{1, "1500", 1500}, {1, "1000", 1000}, {1, "500", 500},
                         {2, "800", 800},   {2, "400", 400},   {2, "0", 0}};
        for (const auto &p : pressures) {
            QLabel *caption = nullptr;
            for (QLabel *label : editor.Frame2[p.frame]->findChildren<QLabel *>())
                if (label->text() == QLatin1String(p.text))
                    caption = label;
            QVERIFY2(caption, p.text);
            check(editor.Picture2, caption, Qt::Vertical, std::round(353 - p.mbar / 7.692), p.mbar == 0);
        }
    }

    // The new percent's bar as the fitter uses it, in the shipped languages: its arrow
    // under "+50%" raises the percent and the one under "-50%" lowers it, a percent a
    // click; its handle drags from 0 to +50 %, at most a percent a pixel.
    void thePercentBarDragsAndRaisesAtItsTop_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("TURKCE") << QStringLiteral("TURKCE");
        QTest::newRow("ENGLISH") << QStringLiteral("ENGLISH");
    }
    void thePercentBarDragsAndRaisesAtItsTop() {
        QFETCH(QString, language);
        LinkRig rig;
        QVERIFY(!langyukle(rig.ctx(), language));
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(showWithEveryAxis(editor));
        editor.resize(editor.sizeHint().expandedTo(editor.minimumSizeHint()));
        QApplication::processEvents();
        QScrollBar *bar = editor.VScroll1;
        const auto percent = [&] { return editor.Text2[2]->text().toInt(); };
        // The arrows are as tall as the bar is wide.
        const int x = bar->width() / 2, arrow = bar->width() / 2;
        QVERIFY(editor.Label1[1]->mapTo(&editor, QPoint(0, 0)).y() < editor.Label1[2]->mapTo(&editor, QPoint(0, 0)).y());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, arrow));
        QCOMPARE(percent(), 1);
        QCOMPARE(editor.EnrichStep, enrichRawOfPercent(1));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() - arrow));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() - arrow));
        QCOMPARE(percent(), -1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, arrow));
        QCOMPARE(percent(), 0);

        // The handle, in the middle at 0 %, dragged 40 px up, then to the top.
        const QPoint middle(x, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        QTest::mouseMove(bar, middle - QPoint(0, 40));
        const int after40px = percent();
        QTest::mouseMove(bar, QPoint(x, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, 0));
        QVERIFY2(after40px >= 1 && after40px <= 40, qPrintable(QString::number(after40px)));
        QCOMPARE(percent(), 50);
        QCOMPARE(editor.EnrichStep, 49152.0f);
    }

    // The editor fits a 1024 x 700 screen with every axis shown, in the shipped
    // languages, and even at its smallest both pictures show whole, every pixel of their
    // grids.
    void theEditorFitsWithItsPicturesWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("TURKCE") << QStringLiteral("TURKCE");
        QTest::newRow("ENGLISH") << QStringLiteral("ENGLISH");
    }
    void theEditorFitsWithItsPicturesWhole() {
        QFETCH(QString, language);
        LinkRig rig;
        QVERIFY(!langyukle(rig.ctx(), language));
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(showWithEveryAxis(editor));
        const QSize wanted = editor.sizeHint().expandedTo(editor.minimumSizeHint());
        QVERIFY2(wanted.width() <= 1024 && wanted.height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(wanted.width()).arg(wanted.height())));
        editor.resize(editor.minimumSize().expandedTo(editor.minimumSizeHint()));
        QApplication::processEvents();
        for (const auto &[picture, size] : {std::pair{editor.Picture1, QSize(920, 106)},
                                            std::pair{editor.Picture2, QSize(720, 356)}}) {
            QCOMPARE(picture->shownPoint(QPointF(0, 0)), QPointF(0, 0));
            QCOMPARE(picture->shownPoint(QPointF(size.width(), size.height())),
                     QPointF(size.width(), size.height()));
        }
    }

    // The cursor on the curve and the cross-hair on the plot show on their white
    // pictures, between the grid lines.
    void cursorAndCrossHairShowOnTheirPictures() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        Form7 &editor = rig.form->page<Form7>();
        editor.enrich.EnrichTable.fill(32768);
        editor.engraf();
        editor.clearPlotClicked();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.plotClicked();
        ctx.live.PetrolTime = 3.5f;  // the cursor at x 136, the cross-hair's row 308
        ctx.live.EngineRpm = 2250;   // its column 225
        editor.cursorFrame();
        QApplication::processEvents();
        QCOMPARE(editor.Picture1->lineShape("Line4").x1(), 136);
        QCOMPARE(editor.Picture2->lineShape("Line3").x1(), 225);
        QCOMPARE(editor.Picture2->lineShape("Line2").y1(), 308);

        // A dark pixel next to where the picture's point shows (white is 255, the grid's
        // greys 90 and up).
        const auto shows = [](PictureBox *picture, QPoint at) {
            const QImage shown = picture->grab().toImage();
            const QPoint middle = picture->shownPoint(QPointF(at) + QPointF(0.5, 0.5)).toPoint();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (qGray(shown.pixel(middle + QPoint(dx, dy))) < 60)
                        return true;
            return false;
        };
        for (int y : {15, 40, 65, 90})
            QVERIFY2(shows(editor.Picture1, QPoint(136, y)), qPrintable(QStringLiteral("Line4 at row %1").arg(y)));
        for (int y : {50, 120, 190, 260})
            QVERIFY2(shows(editor.Picture2, QPoint(225, y)), qPrintable(QStringLiteral("Line3 at row %1").arg(y)));
        for (int x : {70, 120, 380, 620})
            QVERIFY2(shows(editor.Picture2, QPoint(x, 308)), qPrintable(QStringLiteral("Line2 at column %1").arg(x)));

        // Plotting off parks the three lines: nothing of them shows, not even a dot.
        editor.plotClicked();
        QApplication::processEvents();
        QVERIFY(!shows(editor.Picture1, QPoint(1, 1)));
        QVERIFY(!shows(editor.Picture2, QPoint(1, 1)));
    }
};

QTEST_MAIN(TestEnrichmentEditor)
#include "test_enrichmenteditor.moc"
