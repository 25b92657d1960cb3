#include "settings/frame6.h"
#include "link/commands.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/installroot.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/frame32.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int AnswerLength = 7;
const char *const BluePicture = "injblu.bmp";
}  // namespace

Frame6::Frame6(Context &ctx) : ConfigPage(ctx, QStringLiteral("Frame6")) {
    setTitle(QStringLiteral("ENJEKSİYON TÜRÜ BELİRLEME"));
    setFlat(false);
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        auto *picture = Image2.add(i, new QLabel);
        picture->setFixedSize(48, 96);
        grid->addWidget(picture, 0, i, Qt::AlignHCenter);
        grid->addWidget(Label8.add(i, new QLabel(QStringLiteral("INJECTOR %1").arg(i + 1))), 1, i,
                        Qt::AlignHCenter);
    }
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(Label8.add(4 + i, new QLabel), 2 + i, 0, 1, 2);
        auto *box = Text10.add(i, new QLineEdit);
        box->setReadOnly(true);
        grid->addWidget(box, 2 + i, 2, 1, 2);
    }
    auto *status = Label8.add(7, new QLabel);
    setCaptionColour(status, colours::LightBlue);
    grid->addWidget(status, 5, 0, 1, 4);
    grid->addWidget(Command30.add(0, new QPushButton(QStringLiteral("BASLA"))), 6, 0, 1, 2);
    grid->addWidget(Command30.add(1, new QPushButton(QStringLiteral("OK"))), 6, 2, 1, 2);
    grid->setRowStretch(7, 1);
}

void Frame6::install() {
    ctx.pages.addOpener(QStringLiteral("InjectionTypeDetection"), [this] { open(); });
    connect(Command30[0], &QPushButton::clicked, this, [this] { query(); });
    connect(Command30[1], &QPushButton::clicked, this, [this] { ok(); });
    ctx.timers[Timer8InjectionTypeAnswer].setTick([this] { answerTick(); });
}

void Frame6::showPictures(const std::array<const char *, 4> &files) {
    for (int i = 0; i < 4; ++i) {
        Pictures[size_t(i)] = QString::fromLatin1(files[size_t(i)]);
        Image2[i]->setPixmap(QPixmap(platform::systemFile(Pictures[size_t(i)])));
    }
}

void Frame6::open() {
    codeAtOpening_ = injectionCodeSnapshot(ctx.blocks);
    // Nothing detected yet on this visit: blank boxes, every injector blue.
    for (int i = 0; i < 3; ++i)
        Text10[i]->setText(QStringLiteral(" "));
    showPictures({BluePicture, BluePicture, BluePicture, BluePicture});
    Label8[7]->setText(QStringLiteral(" "));
    // The page takes the vehicle page's place; its OK leads back there.
    show();
    Command30[1]->show();
    ctx.pages.get<Frame32>().hide();
}

void Frame6::query() {
    // A query counts as an edit, whatever the answer.
    ctx.blocks.SettingsChanged = 1;
    Label8[7]->setText(ctx.texts.LangText[30]);
    ctx.link.DetectionPending = 1;
    ctx.timers[Timer8InjectionTypeAnswer].setEnabled(true);
    // The answer is read by the tick, not by the receive event.
    ctx.port.clearInput();
    writeCommand(ctx, cmd::InjectionTypeQuery);
    platform::doEvents();
}

void Frame6::answerTick() {
    ctx.link.DetectionPending = 0;
    ctx.timers[Timer8InjectionTypeAnswer].setEnabled(false);
    // Only what is waiting now counts. A line that returns what the tool sends has the
    // query ahead of the answer.
    const int echo = int(cmd::InjectionTypeQuery.size());
    if (ctx.link.LineEchoes == 1 && ctx.port.bytesWaiting() >= AnswerLength + echo)
        for (int i = 0; i < echo; ++i)
            ctx.port.readByte();
    if (ctx.port.bytesWaiting() < AnswerLength) {
        Label8[7]->setText(ctx.texts.LangText[43]);
        while (ctx.port.readByte() >= 0) {
        }
        return;
    }
    // Seven bytes make the answer; anything after them is dropped.
    Label8[7]->setText(ctx.texts.LangText[39]);
    for (int i = 0; i < AnswerLength; ++i)
        AnswerBuffer[size_t(i)] = ctx.port.readByte();
    ctx.port.clearInput();
    // Choosing the row's injection type waits for events: after the tick.
    platform::later(this, [this] { applyAnswer(); });
}

void Frame6::applyAnswer() {
    const std::optional<DetectionRow> row = detectInjectionType(AnswerBuffer);
    if (!row) {
        // No known injection type: the page and the blocks keep what they held.
        Label8[7]->setText(ctx.texts.LangText[43]);
        platform::doEvents();
        return;
    }
    Text10[0]->setText(ctx.texts.InjectionTypeNames[size_t(row->name)]);
    Text10[1]->setText(QString::fromLatin1(row->order));
    Text10[2]->setText(cylinderText(row->item));
    showPictures(row->pictures);
    // The row found is stored whatever the list showed before: a list kept from an
    // earlier visit can show the row while the blocks hold another code.
    Frame32 &vehicle = ctx.pages.get<Frame32>();
    vehicle.Combo8->setCurrentIndex(row->item);
    vehicle.injectionTypeChosen(row->item);
    platform::doEvents();
}

void Frame6::ok() {
    hide();
    Frame32 &vehicle = ctx.pages.get<Frame32>();
    vehicle.show();
    // The preset only for a code this visit's detection changed.
    const DetectionOkOutcome outcome = detectionOk(ctx.blocks, codeAtOpening_, vehicle.injectorItem());
    ctx.blocks.SemiGroupMode = outcome.semiGroup;
    vehicle.gazolu();
    if (outcome.changed)
        ctx.blocks.SettingsChanged = 1;
}
