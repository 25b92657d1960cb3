/*
 * Shows the ECU status window, with fourteen state boxes and ten reset-cause boxes read from the
 * live values. Its opener "StatusWindow" shows the window and enables a 500 ms timer whose tick
 * repaints every box from EcuStateBits and ResetCauseBits. KAPAT or the title bar's close stops
 * that timer. ST2 RESET only posts the clear-faults job.
 */
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/sequences.h"
#include "platform/timer.h"
#include "shell/form5.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A state box: its caption, the bit it shows, and what bit 1 and bit 0 read.
struct StateRow {
    const char *caption;
    int bit;
    const char *onText;
    bool onGreen;
    const char *offText;
};

// Bit 13 has no row, and bit 14 comes last. Each entry's position in the array is its key in
// Label1 and Text1.
constexpr StateRow StateRows[14] = {
    {"Su sıcaklığı", 0, "OK", true, "NOT"},
    {"RPM sinyali", 1, "OK", true, "NOT"},
    {"Anahtar konumu", 2, "GAZ", true, "BENZIN"},
    {"Gaz basıncı", 3, "OK", true, "NOT"},
    {"Anormal basınç ", 4, "NOT", false, "OK"},
    {"Gaza geçiş yapılıyor", 5, "OK", true, "NOT"},
    {"Soğuk ilk çalıştırma beklemesi", 6, "OK", true, "NOT"},
    {"Gaz enjektörleri aktif", 7, "OK", true, "NOT"},
    {"Anahtar iletişim hatası", 8, "NOT", false, "OK"},
    {"Motor çalışıyor", 9, "OK", true, "NOT"},
    {"Gaza geçişe başla", 10, "OK", true, "NOT"},
    {"CUT-OFF da", 11, "OK", true, "NOT"},
    {"Kalibrasyon modu", 12, "OK", true, "NOT"},
    {"RPM sinyali uygun", 14, "NOT", false, "OK"},
};

struct ResetRow {
    int bit;
    const char *caption;
};

// Label2 and Text2 are keyed by bit number, not by row, so refresh indexes them with row.bit. Bits
// 8 to 13 have no box.
constexpr ResetRow ResetRows[10] = {
    {0, "POR"},          {1, "BOR"},        {2, "In idle mode"}, {3, "In sleep mode"},
    {4, "WDT reset"},    {5, "WDT enabled"}, {6, "RESET instr."}, {7, "MCLR reset"},
    {14, "Illegal opcode"}, {15, "Trap conflict"},
};

// Every box starts out reading OK, read-only and without focus, until the first tick repaints it.
QLineEdit *newBox(int width, int x, int y, QWidget *parent) {
    auto *box = new QLineEdit(QStringLiteral("OK"), parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignCenter);
    box->setGeometry(x, y, width, 24);
    return box;
}

void showFlag(QLineEdit *box, const char *text, bool green) {
    // The text first, then the colour.
    box->setText(QString::fromUtf8(text));
    setBackColour(box, green ? colours::LightGreen : colours::LightRed);
}

}  // namespace

Form5::Form5(Context &ctx) : Page(ctx, QStringLiteral("Form5"), Kind::Window) {
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    setFixedSize(696, 520);

    for (int k = 0; k < 14; ++k) {
        // Rows are 32 pixels apart from y 40, so row 13 sits at 456, just above the buttons at
        // 464.
        const int y = 40 + 32 * k;
        auto *label = Label1.add(k, new QLabel(QString::fromUtf8(StateRows[k].caption), this));
        label->setGeometry(8, y, 232, 24);
        // The key position box (row 2) is wider so that it can hold BENZIN.
        auto *box = Text1.add(k, newBox(k == 2 ? 81 : 41, 248, y, this));
        setBackColour(box, colours::White);
    }
    for (int row = 0; row < 10; ++row) {
        const int y = 40 + 32 * row;
        const int bit = ResetRows[row].bit;
        auto *label = Label2.add(bit, new QLabel(QString::fromLatin1(ResetRows[row].caption), this));
        label->setGeometry(352, y, 120, 24);
        Text2.add(bit, newBox(41, 480, y, this));
    }

    Command1 = named<QPushButton>("Command1", QStringLiteral("KAPAT"), this);
    Command2 = named<QPushButton>("Command2", QStringLiteral("ST2 RESET"), this);
    Command1->setGeometry(496, 464, 81, 33);
    Command2->setGeometry(584, 464, 81, 33);
    setTabOrder(Command1, Command2);

    // The timer ticks only once showAndRefresh has enabled it. Each tick only reads ctx.live and
    // repaints the boxes.
    Timer1 = new platform::Timer(QStringLiteral("Form5.Timer1"), 500, this);
    Timer1->setTick([this] { refresh(); });

    connect(Command1, &QPushButton::clicked, this, [this] {
        hide();
        Timer1->setEnabled(false);
    });
}

void Form5::install() {
    ctx.pages.addOpener(QStringLiteral("StatusWindow"), [this] { showAndRefresh(); });
    connect(Command2, &QPushButton::clicked, this, [this] { postJob(ctx, JobClearFaults); });
}

void Form5::showAndRefresh() {
    show();
    // Raised so that a window already open comes to the front when it is opened again.
    raise();
    Timer1->setEnabled(true);
}

void Form5::refresh() {
    for (const ResetRow &row : ResetRows) {
        // A set reset-cause bit reads OK in red, and a clear one reads NOT in green.
        if (ctx.live.ResetCauseBits[row.bit] != 0)
            showFlag(Text2[row.bit], "OK", false);
        else
            showFlag(Text2[row.bit], "NOT", true);
    }
    for (int k = 0; k < 14; ++k) {
        const StateRow &row = StateRows[k];
        // A clear bit shows offText in the opposite colour. For Anormal basınç (onGreen false), a
        // set bit reads NOT in red and a clear one reads OK in green.
        if (ctx.live.EcuStateBits[row.bit] != 0)
            showFlag(Text1[k], row.onText, row.onGreen);
        else
            showFlag(Text1[k], row.offText, !row.onGreen);
    }
}

void Form5::closeEvent(QCloseEvent *event) {
    // The title bar's close ends the refresh with the window.
    Timer1->setEnabled(false);
    Page::closeEvent(event);
}
