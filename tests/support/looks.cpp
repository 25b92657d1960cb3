#include "support/looks.h"
#include "ui/colours.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

using colours::contrast;

// What a control stands on: the nearest widget up its chain that paints its background.
QColor groundOf(const QWidget *w) {
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p->autoFillBackground())
            return p->palette().color(QPalette::Window);
    return w->window()->palette().color(QPalette::Window);
}

QPalette::ColorGroup groupOf(const QWidget *w) { return w->isEnabled() ? QPalette::Active : QPalette::Disabled; }

// How well a button's caption reads where it is drawn: the style paints the face from
// the palette's button colour in a shade of its own (lighter, less saturated), so the
// caption is measured against the face as painted under it, the button drawn once more
// without its caption. The least contrast over the caption's pixels; nullopt when the
// caption draws nothing.
std::optional<double> captionContrast(QPushButton *button, const QColor &caption) {
    const QImage with = button->grab().toImage();
    const QString text = button->text();
    button->setText(QString());
    const QImage without = button->grab().toImage();
    button->setText(text);
    std::optional<double> least;
    for (int y = 0; y < with.height() && y < without.height(); ++y)
        for (int x = 0; x < with.width() && x < without.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                const double c = contrast(caption, without.pixelColor(x, y));
                least = least ? std::min(*least, c) : c;
            }
    return least;
}

}  // namespace

QStringList unreadable(QWidget *page) {
    constexpr double Text = colours::ReadableText, Mark = 3.0;
    QStringList found;
    const auto check = [&](const QWidget *w, const char *what, const QColor &fg, const QColor &bg, double least) {
        if (contrast(fg, bg) < least)
            found << QStringLiteral("%1 %2: %3 on %4").arg(w->objectName(), QLatin1String(what), fg.name(), bg.name());
    };
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page->window()))
            continue;
        const QPalette p = w->palette();
        const QPalette::ColorGroup g = groupOf(w);
        // A greyed caption too near its enabled colour: the fitter could not tell it greyed.
        const auto looksEnabled = [&](QPalette::ColorRole text) {
            if (!w->isEnabled() && colours::contrast(p.color(QPalette::Disabled, text),
                                                     p.color(QPalette::Active, text)) < colours::ToldApart)
                found << QStringLiteral("%1 looks enabled").arg(w->objectName());
        };
        if (auto *label = qobject_cast<QLabel *>(w)) {
            looksEnabled(QPalette::WindowText);
            if (!label->text().trimmed().isEmpty())
                check(w, "text", p.color(g, QPalette::WindowText),
                      label->autoFillBackground() ? p.color(g, QPalette::Window) : groundOf(w), Text);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            looksEnabled(QPalette::WindowText);
            if (!static_cast<QAbstractButton *>(w)->text().isEmpty())
                check(w, "text", p.color(g, QPalette::WindowText), groundOf(w), Text);
            check(w, "mark", p.color(g, QPalette::Base), groundOf(w), Mark);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A lamp is a box with nothing to read.
            if (!edit->text().trimmed().isEmpty())
                check(w, "text", p.color(g, QPalette::Text), p.color(g, QPalette::Base), Text);
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            if (!button->text().trimmed().isEmpty()) {
                looksEnabled(QPalette::ButtonText);
                const QColor caption = p.color(g, QPalette::ButtonText);
                const std::optional<double> drawn = captionContrast(button, caption);
                if (!drawn)
                    found << QStringLiteral("%1 text: not drawn").arg(w->objectName());
                else if (*drawn < Text)
                    found << QStringLiteral("%1 text: %2 on its face at %3:1")
                                 .arg(w->objectName(), caption.name())
                                 .arg(*drawn, 0, 'f', 1);
            }
        } else if (qobject_cast<QComboBox *>(w)) {
            check(w, "text", p.color(g, QPalette::ButtonText), p.color(g, QPalette::Button), Text);
        } else if (qobject_cast<QScrollBar *>(w)) {
            // Its arrows are drawn in the text colour on its buttons.
            check(w, "arrows", p.color(g, QPalette::WindowText), p.color(g, QPalette::Button), Mark);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            // A frame that paints its own ground has its title on it.
            if (!box->title().isEmpty())
                check(w, "title", p.color(g, QPalette::WindowText),
                      box->autoFillBackground() ? p.color(g, QPalette::Window) : groundOf(w), Text);
        }
    }
    return found;
}

QStringList cutOff(QWidget *page) {
    QStringList found;
    QWidget *window = page->window();
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(inWindow))
            found << QStringLiteral("%1 outside the window").arg(w->objectName());
        const bool holdsText = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                               qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
        if (holdsText && w->height() < w->minimumSizeHint().height())
            found << QStringLiteral("%1 pressed to %2 px of %3")
                         .arg(w->objectName())
                         .arg(w->height())
                         .arg(w->minimumSizeHint().height());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QRect inParent = label->geometry();
            if (!label->text().isEmpty() && (label->width() < label->sizeHint().width() ||
                                             !label->parentWidget()->rect().contains(inParent)))
                found << QStringLiteral("%1 \"%2\" cut off").arg(w->objectName(), label->text());
        }
    }
    return found;
}

QStringList notWhole(const QLineEdit *box) {
    // The room the box gives its text: inside its frame, its text margins and the two
    // pixels a line edit keeps clear at each side.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
    const int needed = box->fontMetrics().horizontalAdvance(box->text());
    if (needed <= room)
        return {};
    return {QStringLiteral("%1 \"%2\" needs %3 px of %4").arg(box->objectName(), box->text()).arg(needed).arg(room)};
}
