/*
 * Draws the installation wiring diagram as an 820 x 630 image, with every label in Turkish or
 * English as the language asks. Part boxes sit in a column on each side of a fixed central ECU
 * rectangle, and each wire is a square polyline from its box to a point on the ECU's edge.
 * Injector boxes above and the valve and petrol-controller boxes below wire to the ECU's top and
 * bottom. Wires are painted before the boxes and the ECU, so each wire's ends disappear under the
 * outlines, and a grey guidance note closes the picture at the bottom.
 */
#include "pictures.h"
#include <QPainter>
#include <QVector>

namespace pictures {

namespace {

// One box in a side column with its two labels as UTF-8 text; ecuY must lie within the ECU's rows
// 250..399 for the wire to meet its edge.
struct Part {
    QRect box;
    const char *turkish;
    const char *english;
    QColor wire;
    int ecuY;   // where the wire meets the ECU's side (for the side columns)
};

// Every wire routine ends on one of this rectangle's edges, so moving it moves all the wire ends
// with it.
const QRect Ecu(330, 250, 160, 150);
const QColor Ink(30, 30, 30);
const QColor BoxFill(236, 242, 250);

QString text(const Part &part, Language language) {
    return QString::fromUtf8(language == Language::Turkish ? part.turkish : part.english);
}

void drawBox(QPainter &p, const QRect &box, const QString &label) {
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(BoxFill);
    p.drawRoundedRect(box, 6, 6);
    p.drawText(box.adjusted(6, 2, -6, -2), Qt::AlignCenter | Qt::TextWordWrap, label);
}

// Wires run square: out of the part, along a lane of their own, into the ECU's side.
void wireLeft(QPainter &p, const Part &part, int lane) {
    // Example: the battery wire leaves the box's right edge at (219, 183), runs right to lane 316,
    // down to row 270, then right into the ECU's left edge at x 330.
    const int y = part.box.center().y();
    p.setPen(QPen(part.wire, 3));
    p.drawPolyline(QVector<QPoint>{{part.box.right(), y}, {lane, y}, {lane, part.ecuY},
                                   {Ecu.left(), part.ecuY}});
}

void wireRight(QPainter &p, const Part &part, int lane) {
    const int y = part.box.center().y();
    p.setPen(QPen(part.wire, 3));
    p.drawPolyline(QVector<QPoint>{{part.box.left(), y}, {lane, y}, {lane, part.ecuY},
                                   {Ecu.right(), part.ecuY}});
}

// Leaves the box's bottom centre, drops 12 px, crosses to ecuX and descends to the ECU's top; for
// the gas injectors that is (330, 139) to (330, 151), across to 370, then down to row 250.
void wireUp(QPainter &p, const QRect &box, int ecuX, QColor colour) {
    p.setPen(QPen(colour, 3));
    const int x = box.center().x();
    const int mid = box.bottom() + 12;
    p.drawPolyline(QVector<QPoint>{{x, box.bottom()}, {x, mid}, {ecuX, mid}, {ecuX, Ecu.top()}});
}

// The mirror of wireUp: rises 12 px above the box's top centre, crosses to ecuX and climbs to the
// ECU's bottom at row 399.
void wireDown(QPainter &p, const QRect &box, int ecuX, QColor colour) {
    p.setPen(QPen(colour, 3));
    const int x = box.center().x();
    const int mid = box.top() - 12;
    p.drawPolyline(QVector<QPoint>{{x, box.top()}, {x, mid}, {ecuX, mid}, {ecuX, Ecu.bottom()}});
}

// Four small injectors in a row inside a box's upper part.
void drawInjectorRow(QPainter &p, const QRect &box, QColor colour) {
    // Bodies start 22 px in and stand 30 px apart, so in a 160 px box the fourth ends at 22 + 90 +
    // 14 = 126 px; a 6 px stem hangs below each.
    for (int i = 0; i < 4; ++i) {
        const QRect body(box.left() + 22 + i * 30, box.top() + 10, 14, 24);
        p.setPen(QPen(Ink, 1));
        p.setBrush(colour);
        p.drawRect(body);
        p.drawLine(body.center().x(), body.bottom(), body.center().x(), body.bottom() + 6);
    }
}

}  // namespace

QImage connectionDiagram(Language language) {
    QImage image(820, 630, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QFont title(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    QFont label(QStringLiteral("DejaVu Sans"), 9);
    QFont note(QStringLiteral("DejaVu Sans"), 8);
    const bool tr = language == Language::Turkish;

    p.setFont(title);
    p.setPen(Ink);
    p.drawText(QRect(0, 8, 820, 30), Qt::AlignCenter,
               tr ? QString::fromUtf8("LPG / CNG ENJEKSİYON SİSTEMİ BAĞLANTI ŞEMASI")
                  : QStringLiteral("LPG / CNG INJECTION SYSTEM CONNECTION DIAGRAM"));

    p.setFont(label);
    // Each wire has a lane of its own beside the ECU; parts above their entry point take
    // the lanes nearest the ECU from the top down, parts below it from the bottom up, so
    // that no two wires cross.
    const Part left[] = {
        {QRect(20, 160, 200, 46), "Akü +12 V (sigortalı) ve şase", "Battery +12 V (fused) and ground",
         QColor(210, 0, 0), 270},
        {QRect(20, 226, 200, 46), "Kontak sinyali", "Ignition signal", QColor(230, 120, 0), 295},
        {QRect(20, 292, 200, 58), "Yakıt seçme anahtarı ve seviye göstergesi",
         "Fuel selector switch and level gauge", QColor(120, 60, 160), 320},
        {QRect(20, 370, 200, 46), "Servis kablosu (bilgisayar)", "Service cable (computer)",
         QColor(0, 130, 130), 350},
        {QRect(20, 436, 200, 46), "Tank seviye sensörü", "Tank level sensor",
         QColor(150, 100, 40), 375},
    };
    // These lanes lie between the boxes' right edge at 219 and the ECU at 330; a lane shared by
    // two parts is clear because their vertical runs, 249..295 and 393..350 for lane 302, do not
    // overlap.
    const int leftLanes[] = {316, 302, 288, 302, 316};
    const Part right[] = {
        {QRect(600, 160, 200, 46), "MAP sensörü (manifold basıncı)", "MAP sensor (manifold pressure)",
         QColor(0, 120, 200), 265},
        {QRect(600, 220, 200, 46), "P1 gaz basınç sensörü", "P1 gas pressure sensor",
         QColor(0, 150, 70), 290},
        {QRect(600, 280, 200, 46), "Gaz sıcaklık sensörü", "Gas temperature sensor",
         QColor(200, 160, 0), 315},
        {QRect(600, 340, 200, 58), "Regülatör (su) sıcaklık sensörü",
         "Regulator (water) temperature sensor", QColor(160, 40, 100), 340},
        {QRect(600, 412, 200, 46), "Lambda (oksijen) sensörü", "Lambda (oxygen) sensor",
         QColor(90, 90, 90), 365},
        {QRect(600, 472, 200, 46), "Devir sinyali", "RPM signal", QColor(230, 0, 160), 390},
    };
    // Right parts 0 to 2 enter below their box centres and parts 3 to 5 above, so the lanes step
    // out from 504, nearest the ECU edge at 489, and back in; each shared lane again carries two
    // vertical runs that do not overlap.
    const int rightLanes[] = {504, 518, 532, 532, 518, 504};
    // Wires come first so that each box's outline, drawn afterwards, covers the wire's start at
    // its edge.
    for (int i = 0; i < 5; ++i)
        wireLeft(p, left[i], leftLanes[i]);
    for (int i = 0; i < 6; ++i)
        wireRight(p, right[i], rightLanes[i]);
    for (const Part &part : left)
        drawBox(p, part.box, text(part, language));
    for (const Part &part : right)
        drawBox(p, part.box, text(part, language));

    // Injectors above: gas injectors driven by the ECU, petrol injectors cut through it.
    const QRect gasInjectors(250, 50, 160, 90);
    const QRect petrolInjectors(420, 50, 160, 90);
    wireUp(p, gasInjectors, 370, QColor(0, 160, 60));
    wireUp(p, petrolInjectors, 450, QColor(220, 30, 30));
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(BoxFill);
    // drawBox is not used here because these labels sit below the injector row instead of in the
    // box's centre.
    p.drawRoundedRect(gasInjectors, 6, 6);
    p.drawRoundedRect(petrolInjectors, 6, 6);
    drawInjectorRow(p, gasInjectors, QColor(0, 160, 60));
    drawInjectorRow(p, petrolInjectors, QColor(220, 30, 30));
    p.setPen(Ink);
    // The 46 px top inset puts the label under the injector bodies and stems, which reach 39 px
    // below the box top.
    p.drawText(gasInjectors.adjusted(4, 46, -4, -2), Qt::AlignCenter,
               tr ? QString::fromUtf8("Gaz enjektörleri") : QStringLiteral("Gas injectors"));
    p.drawText(petrolInjectors.adjusted(4, 46, -4, -2), Qt::AlignCenter,
               tr ? QString::fromUtf8("Benzin enjektörleri") : QStringLiteral("Petrol injectors"));

    // Below: the electrovalves and the car's own petrol controller.
    const QRect valves(250, 515, 160, 58);
    const QRect petrolEcu(420, 515, 160, 58);
    wireDown(p, valves, 370, QColor(0, 90, 230));
    wireDown(p, petrolEcu, 450, QColor(220, 30, 30));
    drawBox(p, valves, tr ? QString::fromUtf8("Elektro-valfler (tank ve regülatör)")
                          : QStringLiteral("Electrovalves (tank and regulator)"));
    drawBox(p, petrolEcu, tr ? QString::fromUtf8("Aracın benzin beyni (enjektör çıkışları)")
                             : QStringLiteral("Car's petrol ECU (injector outputs)"));

    // The ECU in the middle.
    p.setPen(QPen(Ink, 2.5));
    // The ECU is painted after every wire so that its thick outline covers the wire ends on all
    // four of its edges.
    p.setBrush(QColor(51, 51, 153));
    p.drawRoundedRect(Ecu, 10, 10);
    p.setPen(Qt::white);
    p.setFont(title);
    p.drawText(Ecu, Qt::AlignCenter,
               tr ? QString::fromUtf8("VELNOR\nGAZ ECU") : QStringLiteral("VELNOR\nGAS ECU"));

    p.setFont(note);
    p.setPen(QColor(80, 80, 80));
    // The note wraps within 780 px below the lower boxes, which end at row 572.
    p.drawText(QRect(20, 585, 780, 40), Qt::AlignLeft | Qt::TextWordWrap,
               tr ? QString::fromUtf8(
                        "Şema yol gösterir. Kablo renkleri ve soket uçları için kablo demetinin "
                        "etiketine bakın. Bağlantı yaparken kontağı kapalı tutun; benzin "
                        "enjektör kablolarını kesmeden önce enjektör sırasını işaretleyin.")
                  : QStringLiteral(
                        "The drawing is a guide. See the harness labels for wire colours and "
                        "connector pins. Keep the ignition off while connecting; mark the "
                        "order of the petrol injector wires before cutting them."));
    return image;
}

}  // namespace pictures
