/*
 * Drives the equipment advisor's state functions directly, without a window. Each test builds an
 * AdvisorState and moves it through advisorStart, advisorChooseKind and advisorChooseUnit. It then
 * checks what advisorEngineDataOk computes or refuses, which screen the state lands on, and what
 * caption each language gets. Rows carry entries as typed strings, types as list indexes, and -1
 * for no selection.
 */
#include "platform/numbers.h"
#include "settings/advisor.h"
#include <QTest>

Q_DECLARE_METATYPE(AdvisorScreen)

namespace {

// Only the nozzle text carries a decimal point, so only it is localised before comparing; e.g.
// "2.2 mm." becomes "2,2 mm." where the separator is a comma.
QString local(QString text) { return text.replace(QLatin1Char('.'), platform::decimalSeparator()); }

// The unit screen's Option1 element: 0 HP, 1 kW, 2 cubic inch, 3 cm3.
int kindOf(int option) { return option <= 1 ? 0 : 1; }

}  // namespace

// The recommendation from the engine's data, the input checks, the screens and the
// captions of the equipment advisor.
class TestAdvisor : public QObject {
    Q_OBJECT
private slots:
    void recommendation_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cylinders");
        QTest::addColumn<int>("engineType");
        QTest::addColumn<int>("injectionType");
        QTest::addColumn<double>("power");  // HP
        QTest::addColumn<QString>("nozzle");
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QString>("deltaP");
        // Expected pipe and pressure texts keep their leading and trailing blanks, since they are
        // compared exactly.
        QTest::newRow("100 HP sequential") << 0 << "100" << "4" << 0 << 0 << 100.0 << "2.2 mm."
                                           << " 6 mm. " << " 1200 mbar. ";
        QTest::newRow("200 HP turbo") << 0 << "200" << "4" << 1 << 0 << 200.0 << "2.7 mm."
                                      << " 8 mm. " << " 1500 mbar. ";
        // Compared with the row above, only injectionType changes, and every expected output stays
        // the same.
        QTest::newRow("turbo derated once, whatever the injection")
            << 0 << "200" << "4" << 1 << 2 << 200.0 << "2.7 mm." << " 8 mm. " << " 1500 mbar. ";
        // 1600 cm3 is expected as 96 HP, i.e. 0.06 HP per cm3.
        QTest::newRow("1600 cm3 full group") << 3 << "1600" << "4" << 0 << 2 << 96.0 << "1.9 mm."
                                             << " 6 mm. " << " 1200 mbar. ";
        // 100 kW is expected as 134.048 HP, a factor of 1.34048.
        QTest::newRow("100 kW") << 1 << "100" << "4" << 0 << 0 << 134.048 << "2.6 mm."
                                << " 6 mm. " << " 1200 mbar. ";
        // 100 cubic inch is expected as 98.34 HP.
        QTest::newRow("100 cubic inch") << 2 << "100" << "4" << 0 << 0 << 98.34 << "2.2 mm."
                                        << " 6 mm. " << " 1200 mbar. ";
        QTest::newRow("160 HP takes the smaller pair") << 0 << "160" << "4" << 0 << 0 << 160.0
                                                       << "2.8 mm." << " 6 mm. " << " 1200 mbar. ";
        // These two rows pin the nozzle's ends: 10 HP over 12 cylinders is raised to 1.5 mm, and
        // 8000 HP over 3 cylinders is lowered to 3 mm, with the 8 mm pipe.
        QTest::newRow("raised to 1.5") << 0 << "10" << "12" << 0 << 0 << 10.0 << "1.5 mm."
                                       << " 6 mm. " << " 1200 mbar. ";
        QTest::newRow("lowered to 3") << 0 << "8000" << "3" << 0 << 0 << 8000.0 << "3 mm."
                                      << " 8 mm. " << " 1500 mbar. ";
    }
    void recommendation() {
        QFETCH(int, option);
        QFETCH(QString, value);
        QFETCH(QString, cylinders);
        QFETCH(int, engineType);
        QFETCH(int, injectionType);
        QFETCH(double, power);
        QFETCH(QString, nozzle);
        QFETCH(QString, pipe);
        QFETCH(QString, deltaP);
        AdvisorState state;
        advisorStart(state);
        // Power options 0 and 1 map to kind 0 and displacement options 2 and 3 to kind 1, so the
        // unit is chosen on the screen the kind opened.
        advisorChooseKind(state, kindOf(option));
        // The last argument is the language index; 1 is not the first language.
        advisorChooseUnit(state, kindOf(option), option, 1);
        const AdvisorOutcome outcome =
            advisorEngineDataOk(state, {value, cylinders, engineType, injectionType});
        QVERIFY(!outcome.refused);
        QCOMPARE(state.screen, AdvisorScreen::Results);
        // Converted powers are fractional, so they are compared within 0.005 HP rather than
        // exactly.
        QVERIFY(qAbs(state.EnginePower - power) < 0.005);
        QCOMPARE(outcome.nozzle, local(nozzle));
        QCOMPARE(outcome.pipe, pipe);
        QCOMPARE(outcome.deltaP, deltaP);
    }

    void refusedEntries_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cylinders");
        QTest::addColumn<int>("engineType");
        QTest::addColumn<int>("injectionType");
        QTest::addColumn<int>("refused");
        // With 10 and 8000 accepted in the recommendation rows, 9.9 and 8000.5 show that the
        // accepted range is 10 to 8000 inclusive.
        QTest::newRow("9.9") << "9.9" << "4" << 0 << 0 << int(AdvisorField::Value);
        QTest::newRow("8000.5") << "8000.5" << "4" << 0 << 0 << int(AdvisorField::Value);
        QTest::newRow("no number") << "abc" << "4" << 0 << 0 << int(AdvisorField::Value);
        // A single blank, the text the value box is emptied to, counts as no number.
        QTest::newRow("the emptied box") << " " << "4" << 0 << 0 << int(AdvisorField::Value);
        // Every field is bad here, but only Value is reported, so the first failing field in the
        // order Value, Cylinders, EngineType, InjectionType is named.
        QTest::newRow("value refused before cylinders") << "5" << "2" << -1 << -1 << int(AdvisorField::Value);
        // 3 and 12 cylinders pass in the recommendation rows, so 2 and 13 lie just outside the
        // accepted range.
        QTest::newRow("2 cylinders") << "100" << "2" << 0 << 0 << int(AdvisorField::Cylinders);
        QTest::newRow("13 cylinders") << "100" << "13" << 0 << 0 << int(AdvisorField::Cylinders);
        QTest::newRow("no engine type") << "100" << "4" << -1 << 0 << int(AdvisorField::EngineType);
        QTest::newRow("no injection type") << "100" << "4" << 1 << -1 << int(AdvisorField::InjectionType);
    }
    void refusedEntries() {
        QFETCH(QString, value);
        QFETCH(QString, cylinders);
        QFETCH(int, engineType);
        QFETCH(int, injectionType);
        QFETCH(int, refused);
        AdvisorState state;
        // No start or kind step comes first; choosing the unit alone is enough to reach the
        // engine-data checks.
        advisorChooseUnit(state, 0, 0, 1);
        const AdvisorOutcome outcome =
            advisorEngineDataOk(state, {value, cylinders, engineType, injectionType});
        QVERIFY(outcome.refused);
        // The refused field is held behind a dereference and compared as its int value.
        QCOMPARE(int(*outcome.refused), refused);
        QCOMPARE(state.screen, AdvisorScreen::EngineData);  // the input screen stays
        QVERIFY(outcome.nozzle.isEmpty());
    }

    void screens() {
        AdvisorState state;
        QCOMPARE(state.screen, AdvisorScreen::Start);
        advisorStart(state);
        QCOMPARE(state.screen, AdvisorScreen::Kind);
        advisorChooseKind(state, 1);
        QCOMPARE(state.screen, AdvisorScreen::DisplacementUnit);
        advisorBackToKind(state);
        QCOMPARE(state.screen, AdvisorScreen::Kind);

        advisorChooseKind(state, 1);
        // With language 0 the caption is the design text; with language 3 below, it is English.
        AdvisorUnitTexts texts = advisorChooseUnit(state, 1, 2, 0);
        QCOMPARE(texts.valueCaption, " Motor Hacmi : ");
        QCOMPARE(texts.unit, "CU.IN (cubic inch)");
        // Option 2 gives PowerUnit 3 while option 1 gives 1, so PowerUnit is not simply the option
        // index.
        QCOMPARE(state.PowerUnit, 3);
        advisorBackFromData(state);
        QCOMPARE(state.screen, AdvisorScreen::DisplacementUnit);

        advisorChooseKind(state, 0);
        texts = advisorChooseUnit(state, 0, 1, 3);
        QCOMPARE(texts.valueCaption, " Engine Power : ");
        QCOMPARE(texts.unit, "KW");
        QCOMPARE(state.PowerUnit, 1);
        advisorEngineDataOk(state, {"100", "4", 0, 0});
        // Going back from results returns to engine data, and going back again reaches the unit
        // screen of the kind chosen last.
        advisorBackFromResults(state);
        QCOMPARE(state.screen, AdvisorScreen::EngineData);
        advisorBackFromData(state);
        QCOMPARE(state.screen, AdvisorScreen::PowerUnit);
    }

    // English captions replace the design ones for every language but the first, the
    // injection-type label's too; the unit and list texts stay as designed.
    void captions() {
        // Every caption is checked: language 0 gets the design text, and language 2 gets the
        // English text where there is one, else the design text.
        for (const AdvisorCaption &caption : advisorCaptions()) {
            QCOMPARE(advisorCaptionText(caption, 0), QString::fromUtf8(caption.design));
            QCOMPARE(advisorCaptionText(caption, 2),
                     QString::fromUtf8(caption.english ? caption.english : caption.design));
        }
        const auto find = [](const char *control) {
            for (const AdvisorCaption &caption : advisorCaptions())
                if (qstrcmp(caption.control, control) == 0)
                    return caption;
            // A control that is not found yields a placeholder with an empty design text and no
            // English, so the comparison fails instead of reading a null pointer.
            return AdvisorCaption{control, "", nullptr};
        };
        QCOMPARE(advisorCaptionText(find("Label1"), 1), " LPG EQUIPMENT CONFIGURATION ");
        QCOMPARE(advisorCaptionText(find("Command1"), 0), "BAŞLA");
        QCOMPARE(advisorCaptionText(find("Label5(3)"), 0), "Enjeksiyon Tipi :");
        QCOMPARE(advisorCaptionText(find("Label5(3)"), 1), "Injection Type :");
        QCOMPARE(advisorCaptionText(find("Option1(0)"), 1), "HP (PS)");
        QCOMPARE(advisorCaptionText(find("Command8"), 1), "< BACK");
    }
};

// Only a core application is created, since these checks need no widgets.
QTEST_GUILESS_MAIN(TestAdvisor)
#include "test_advisor.moc"
