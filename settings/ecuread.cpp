#include "settings/ecuread.h"
#include "calibration/form2.h"
#include "link/blockread.h"
#include "link/context.h"
#include "link/ecuversion.h"
#include "link/linkstate.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/mainmenu.h"
#include "shell/texts.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// 9. The failure notice; the main window stays disabled until KAPAT.
void failureView(Context &ctx) {
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    const auto &text = ctx.texts.LangText;
    ctx.form2.showNotice(text[46], text[47], text[48]);
}

}  // namespace

void ecuoku(Context &ctx) {
    EcuBlocks &blocks = ctx.blocks;
    LinkState &link = ctx.link;
    Form2 &form2 = ctx.form2;
    const auto &text = ctx.texts.LangText;

    // 1. Busy view.
    ctx.timers[Timer20ProgressAnimation].setInterval(80);
    ctx.timers[Timer20ProgressAnimation].setEnabled(true);
    form2.showBusy(text[45]);

    // 2. Data block.
    if (!readWithRetries(ctx, datal)) {
        blocks.WordsKnown = 0;  // whatever the blocks hold, no write may send it now
        failureView(ctx);
        return;
    }
    // 3. Words 22..49 belong to the block only when it is the extended one.
    const int words = link.ExtendedDataBlock == 1 ? 50 : 22;
    for (int i = 0; i < words; ++i)
        blocks.DataBlock[i] = float(link.DataReadA[i]);
    // 4.
    blocks.VersionCode = int(blocks.DataBlock[14]);
    decodeReadCalibration(blocks);

    // 5. Configuration block; a failure here leaves the data block replaced.
    if (!readWithRetries(ctx, confal)) {
        blocks.WordsKnown = 0;
        failureView(ctx);
        return;
    }
    // 6.
    for (int i = 0; i < 75; ++i)
        blocks.ConfigBlock[i] = float(link.ConfigReadA[i]);
    blocks.WordsKnown = words;
    platform::doEvents();
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    form2.hideAndEnableMain();

    // 7. Three-cylinder orders hide the fourth injector's times.
    const int order = int(blocks.ConfigBlock[58]);
    const bool fourCylinders = order != 4 && order != 8;
    Frame4 &times = *ctx.form1.timesPage;
    for (QWidget *control : std::initializer_list<QWidget *>{times.Label4[3], times.Text1[12],
                                                             times.Label5[3], times.Text1[15]})
        control->setVisible(fourCylinders);
    ecuversion(ctx);

    // 8. Live box 9: the battery below 60, the ECU's enrichment from 60 when word 11
    // says the ECU reports it.
    Frame12 &live = *ctx.form1.livePage;
    const bool battery = blocks.VersionCode < 60;
    const bool enrichment = !battery && int(blocks.DataBlock[11]) == 440;
    live.Text6[9]->setVisible(battery || enrichment);
    live.Label23[9]->setVisible(battery || enrichment);
    if (battery)
        live.Label23[9]->setText(QStringLiteral("Vbatt"));
    else if (enrichment)
        live.Label23[9]->setText(QStringLiteral("Zen.%"));

    // The semi notice: only the first good read of the run may show it.
    blocks.SemiEcu = isSemiVersion(blocks.VersionCode) ? 1 : 0;
    if (blocks.SemiNoticeShown == 0) {
        blocks.SemiNoticeShown = 1;
        if (blocks.SemiEcu == 1) {
            form2.showNotice(text[72], text[73], text[74], text[75]);
            platform::doEvents();
        }
    }
}
