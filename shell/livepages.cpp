#include "shell/livepages.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/livepagejobs.h"
#include "shell/form1.h"
#include "shell/frame12.h"
#include <QPushButton>

void fuelSwitchClicked(Context &ctx) {
    Frame12 &page = *ctx.form1.livePage;
    page.Command54->setEnabled(false);
    saveJobToResume(ctx.jobs);
    ctx.jobs.JobCode = page.FuelButtonOnPetrol ? 330 : 328;
}

void installLivePages(Context &ctx) {
    Frame12 *page = ctx.form1.livePage;
    QObject::connect(page->Command54, &QPushButton::clicked, page,
                     [&ctx] { fuelSwitchClicked(ctx); });
    // The data log comes with the logger; until then its button cannot start one.
    page->Command67->setEnabled(false);
}
