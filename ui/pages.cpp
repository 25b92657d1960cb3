/*
 * Keeps the added pages and the named openers and formatters that pages register. A second
 * registration of a name, or a call to a name never registered, goes to
 * platform::programmingError. settingsRead and addDecodeInputs pass the call to each added widget
 * that is a Page, in the order the widgets were added.
 */
#include "ui/pages.h"
#include "platform/fault.h"
#include "platform/waitgate.h"
#include "ui/page.h"

// The list does not check for duplicates, so a widget added twice gets each call twice.
void Pages::add(QWidget *page) { pages_ << page; }

void Pages::missing(const char *type) {
    platform::programmingError(QStringLiteral("no page of type %1 was added").arg(QLatin1String(type)));
}

void Pages::addOpener(const QString &name, std::function<void()> open) {
    // emplace keeps the first opener and returns false for a name already present; that false is
    // what reports the duplicate.
    if (!openers_.emplace(name, std::move(open)).second)
        platform::programmingError(QStringLiteral("the opener %1 is registered twice").arg(name));
}

void Pages::open(const QString &name) const {
    const auto it = openers_.find(name);
    if (it == openers_.end())
        platform::programmingError(QStringLiteral("no page offers the opener %1").arg(name));
    // A page that one click opens after another (the setup wizard's calibration after its
    // SAVE) opens no more once the window's close is kept: the close is carried out.
    platform::closeIfKept();
    // The opener runs only after the kept close has been carried out.
    it->second();
}

void Pages::addFormatter(const QString &name, std::function<void()> format) {
    if (!formatters_.emplace(name, std::move(format)).second)
        platform::programmingError(QStringLiteral("the formatter %1 is offered twice").arg(name));
}

void Pages::format(const QString &name) const {
    const auto it = formatters_.find(name);
    if (it == formatters_.end())
        platform::programmingError(QStringLiteral("no page offers the formatter %1").arg(name));
    it->second();
}

void Pages::settingsRead() const {
    // dynamic_cast skips added widgets that are not a Page.
    for (QWidget *widget : pages_)
        if (auto *page = dynamic_cast<Page *>(widget))
            page->settingsRead();
}

void Pages::addDecodeInputs(LiveDecodeInputs &inputs) const {
    for (QWidget *widget : pages_)
        if (auto *page = dynamic_cast<Page *>(widget))
            page->addDecodeInputs(inputs);
}
