/*
 * Tests the type-image checks without a serial line: the file family and dialog filter chosen for
 * a version code, the version message for a code, splitting a file's fields into pages while
 * refusing unsound files, and comparing a read-back with what was sent. imageFields builds a file
 * whose sent fields count up mod 256 and whose other fields hold 999, so a byte taken from the
 * wrong place or out of order shows as a wrong value in the pages.
 */
#include "settings/typeimage.h"
#include <QTest>

namespace {
// A type-image file whose every field says where it lies: sent fields hold their
// place in the image mod 256, fields that are not sent hold 999.
QStringList imageFields(int count = typeimage::FileFields) {
    QStringList fields;
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        // For i below LeadFields this remainder can be negative, which is why the check below
        // tests i >= LeadFields first; past the lead, the first 960 positions of each group are
        // sent fields.
        const int inGroup = (i - typeimage::LeadFields) % typeimage::GroupFields;
        // Fields from FileFields on, present when count is larger, also get 999.
        if (i >= typeimage::LeadFields && i < typeimage::FileFields && inGroup < 960)
            fields << QString::number(sent++ % 256);
        else
            fields << QStringLiteral("999");
    }
    return fields;
}
}  // namespace

// The type-image load's checks, framing and comparison, without the line.
class TestTypeImage : public QObject {
    Q_OBJECT
private slots:
    void familyForEachCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("initialName");
        QTest::newRow("0") << 0 << "C:\\VELNOR110\\SYSTEM FILES\\K_TK tip\\*.vqr";
        QTest::newRow("1") << 1 << "C:\\VELNOR110\\SYSTEM FILES\\K_TK tip\\*.vqr";
        QTest::newRow("2") << 2 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq0r";
        QTest::newRow("40") << 40 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq0r";
        QTest::newRow("49") << 49 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq0r";
        QTest::newRow("61") << 61 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq41";
        QTest::newRow("46") << 46 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq41";
        QTest::newRow("67") << 67 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq43";
        QTest::newRow("51") << 51 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq45";
        QTest::newRow("68") << 68 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq45";
        QTest::newRow("65") << 65 << "C:\\VELNOR110\\SYSTEM FILES\\TK tip\\*.vq50";
        QTest::newRow("64: none") << 64 << "";
        QTest::newRow("69: none") << 69 << "";
        QTest::newRow("4: none") << 4 << "";
        QTest::newRow("70: none") << 70 << "";
    }
    void familyForEachCode() {
        QFETCH(int, code);
        QFETCH(QString, initialName);
        // Codes 4, 64, 69 and 70 have no family, so an empty optional is expected, marked by the
        // row's empty initial name.
        const auto family = typeimage::familyFor(code);
        QCOMPARE(family.has_value(), !initialName.isEmpty());
        if (!family)
            return;
        QCOMPARE(family->initialName, initialName);
        // The filter repeats the name's last backslash section on both sides of a bar: code 61
        // ends in "*.vq41", so the filter is "*.vq41|*.vq41".
        const QString pattern = initialName.section(QLatin1Char('\\'), -1);
        QCOMPARE(family->filter, pattern + QLatin1Char('|') + pattern);
    }

    void versionMessages_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << 0 << "  ECU VERSION 1.05   ";
        QTest::newRow("1") << 1 << "  ECU VERSION 1.06  , T61     ";
        QTest::newRow("47") << 47 << "  ECU VERSION 1.09 semi  , T61     ";
        QTest::newRow("48") << 48 << "  ECU VERSION 1.09 semi , T61     ";
        QTest::newRow("51") << 51 << "  ECU VERSION 1.09 semi , T61     ";
        QTest::newRow("69") << 69 << "  ECU VERSION 1.10 semi  , T65     ";
        QTest::newRow("70") << 70 << "  ECU VERSION 1.11  , T66     ";
        QTest::newRow("4: none") << 4 << "";
        QTest::newRow("55: none") << 55 << "";
    }
    void versionMessages() {
        QFETCH(int, code);
        // The lambda turns a text number n into "Tn", so the expected strings show which text was
        // placed where; codes 4 and 55 give no message and are compared as an empty string.
        const auto message =
            typeimage::versionMessage(code, [](int n) { return QStringLiteral("T%1").arg(n); });
        QTEST(message.value_or(QString()), "message");
    }

    void pagesInSendingOrder() {
        // Five fields past the file's length, the last not a number, must not change the result,
        // showing checkImage reads only FileFields fields.
        QStringList fields = imageFields(typeimage::FileFields + 5);
        fields.back() = QStringLiteral("not read");
        const auto check = typeimage::checkImage(fields);
        QCOMPARE(int(check.problem), int(typeimage::Problem::None));
        // 38 pages of 480 bytes make 18240 bytes, the same as 19 groups of 960 sent fields, and
        // the loop expects them to run 0, 1, 2 ... mod 256 in order.
        QCOMPARE(int(check.pages.size()), 38);
        int sent = 0;
        for (const auto &page : check.pages)
            for (int byte : page)
                QCOMPARE(byte, sent++ % 256);
        QCOMPARE(sent, 18240);
    }

    void unsoundImagesAreRefusedBeforeSending_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("field");
        const QStringList good = imageFields();
        // Copies the good file and changes one field, counting from 1 as the expected field number
        // does.
        auto with = [&](int field, const char *value) {
            QStringList fields = good;
            fields[field - 1] = QLatin1String(value);
            return fields;
        };
        // imageFields(18659) stops one field short, so the check names field 18660, the first one
        // missing; an empty list fails at field 1.
        QTest::newRow("one field short") << imageFields(18659) << int(typeimage::Problem::EndsEarly) << 18660;
        QTest::newRow("empty") << QStringList() << int(typeimage::Problem::EndsEarly) << 1;
        QTest::newRow("256 in the last page") << with(18640, "256") << int(typeimage::Problem::NotAByte) << 18640;
        QTest::newRow("negative sent") << with(41, "-1") << int(typeimage::Problem::NotAByte) << 41;
        QTest::newRow("text in the lead") << with(3, "x") << int(typeimage::Problem::NotANumber) << 3;
        QTest::newRow("fraction") << with(500, "1.5") << int(typeimage::Problem::NotANumber) << 500;
        // A field that is not sent is still refused when it holds 40000, though values outside a
        // byte are accepted there as unsentFieldsNeedNotBeBytes shows.
        QTest::newRow("beyond 16 bits, unsent") << with(1001, "40000") << int(typeimage::Problem::NotANumber) << 1001;
    }
    void unsoundImagesAreRefusedBeforeSending() {
        QFETCH(QStringList, fields);
        const auto check = typeimage::checkImage(fields);
        // A refused file yields no pages, so nothing of it can be sent.
        QVERIFY(check.pages.empty());
        QTEST(int(check.problem), "problem");
        QTEST(check.field, "field");
    }

    void unsentFieldsNeedNotBeBytes() {
        QStringList fields = imageFields();
        // Field 1 lies in the lead, and both it and index 1000 are unsent, so -300 and 300 pass
        // with no problem.
        fields[0] = QStringLiteral("-300");
        fields[1000] = QStringLiteral("300");  // last 20 of the first group
        QCOMPARE(int(typeimage::checkImage(fields).problem), int(typeimage::Problem::None));
    }

    void readbackComparison() {
        std::vector<int> sent(typeimage::ImageBytes);
        for (int i = 0; i < typeimage::ImageBytes; ++i)
            sent[i] = (i * 7) % 256;
        // The read-back carries three 0x3F bytes ahead of the image; changing one of them still
        // matches, so that prefix is not compared.
        std::vector<int> readback{0x3F, 0x3F, 0x3F};
        readback.insert(readback.end(), sent.begin(), sent.end());
        QVERIFY(typeimage::readbackMatches(sent, readback));

        auto echoDiffers = readback;
        echoDiffers[1] = 0;
        QVERIFY(typeimage::readbackMatches(sent, echoDiffers));

        auto lastDiffers = readback;
        // Flipping the lowest bit of the last byte, or dropping that byte, must fail, so the last
        // image byte and the full length are both checked.
        lastDiffers.back() ^= 1;
        QVERIFY(!typeimage::readbackMatches(sent, lastDiffers));

        auto short1 = readback;
        short1.pop_back();
        QVERIFY(!typeimage::readbackMatches(sent, short1));
    }
};

QTEST_GUILESS_MAIN(TestTypeImage)
#include "test_typeimage.moc"
