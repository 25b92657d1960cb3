#include "settings/configpanel.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "link/sequences.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/petrolnottold.h"
#include "ui/screen.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ConfigPage::ConfigPage(Context &ctx, const QString &name) : Page(ctx, name) {}

Frame1::Frame1(Context &ctx) : Page(ctx, QStringLiteral("Frame1")) {
    // Text greyed while disabled still reads: semi firmware shows values it does not let
    // the fitter change.
    setPanelColours(this);
    auto *layout = new QVBoxLayout(this);
    row_ = new QHBoxLayout;
    row_->addStretch(1);
    layout->addLayout(row_, 1);
    Command23 = named<QPushButton>("Command23", QStringLiteral("ÇIKIŞ"));
    Command23->setMinimumHeight(40);
    Command23->setMinimumWidth(120);
    Command68.add(0, new QPushButton(QStringLiteral("  İLERİ  >")));
    Command68.add(1, new QPushButton(QStringLiteral("< GERİ")));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Command68[1]);
    bottom->addWidget(Command23);
    bottom->addWidget(Command68[0]);
    bottom->addStretch(1);
    for (const auto &[i, button] : Command68.items()) {
        button->setMinimumHeight(40);
        button->hide();
    }
    layout->addLayout(bottom);
}

void Frame1::install() {
    connect(Command23, &QPushButton::clicked, this, [this] { leave(); });
}

void Frame1::hold(ConfigPage *page) {
    // Pages shown together sit side by side, in the order the main window adds them.
    row_->insertWidget(row_->count() - 1, page, 0, Qt::AlignTop);
    pages_ << page;
}

void tkonvert(Context &ctx) {
    tkonvert(ctx.blocks);
    for (QWidget *widget : ctx.pages.all())
        if (auto *page = dynamic_cast<ConfigPage *>(widget))
            page->showOptionFlags();
    platform::doEvents();
}

SettingsRead Frame1::openPage(ConfigPage &page, const std::function<void()> &fill) {
    // The ECU is read once; later pages take the blocks as they stand.
    const SettingsRead read = readSettingsUnlessRead(ctx);
    if (read == SettingsRead::Failed)
        return read;
    // The option flags are unpacked before the page's boxes are filled from them.
    tkonvert(ctx);
    formatters_[&page] = fill;
    replaced_.remove(&page);
    fill();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuConfiguration);
    show();
    page.show();
    return read;
}

void Frame1::leave() {
    for (ConfigPage *page : pages_)
        page->panelLeft();
    ctx.progress.hideAndEnableMain();
    // The stream behind the panel stops on its next frame: the long one where a page
    // watches live values, else the calibration stream. The RPM signal's second command
    // goes out first.
    bool liveFrames = false;
    for (ConfigPage *page : pages_)
        liveFrames = liveFrames || (!page->isHidden() && page->streamsLiveFrames());
    postJob(ctx, liveFrames ? JobLiveStop : JobCalStreamStop);
    hide();
    for (ConfigPage *page : pages_)
        page->hide();
    // Unsaved edits, or edits kept for their own ECU: the user files page opens in
    // save mode instead of the menu.
    if (ctx.blocks.SettingsChanged == 1 || ctx.blocks.EditsKept == 1) {
        ctx.blocks.SettingsChanged = 0;
        ctx.pages.open(QStringLiteral("UserFilesSave"));
    } else {
        ctx.screen.showSubMenu(MenuConfiguration);
        menuac(ctx);
    }
    // The stop is carried to its end as every exit's is: sent without frames when none
    // comes (a garbled line), so that no stream is left asked for and asked again.
    if (!sequenceHeard(ctx))
        tellPetrolNotTold(ctx);
}

void Frame1::showPage(ConfigPage &page) {
    if (replaced_.contains(&page))
        showReplaced(page);
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuConfiguration);
    show();
    page.show();
    platform::doEvents();
}

void Frame1::hideAll() {
    hide();
    for (ConfigPage *page : pages_)
        page->hide();
}

void Frame1::settingsReplaced() {
    for (ConfigPage *page : pages_) {
        if (page->isHidden())
            replaced_.insert(page);
        else
            showReplaced(*page);
    }
}

void Frame1::showReplaced(ConfigPage &page) {
    replaced_.remove(&page);
    if (const auto formatters = formatters_.constFind(&page); formatters != formatters_.cend())
        (*formatters)();
    page.settingsReplaced();
}

void Frame1::hideWizardButtons() {
    for (const auto &[i, button] : Command68.items())
        button->hide();
}

void Frame1::setExitsEnabled(bool enabled) {
    Command23->setEnabled(enabled);
    for (const auto &[i, button] : Command68.items())
        button->setEnabled(enabled);
}
