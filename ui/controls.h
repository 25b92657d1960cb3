#pragma once
#include "ui/colours.h"
#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <utility>

// A control array: elements addressed by index, each named "Name(i)" so that tests
// find it, as in the window's design.
template <class W>
class ControlArray {
public:
    explicit ControlArray(QString name) : name_(std::move(name)) {}

    W *add(int index, W *control) {
        control->setObjectName(QStringLiteral("%1(%2)").arg(name_).arg(index));
        items_[index] = control;
        return control;
    }
    W *operator[](int index) const { return items_.at(index); }
    W *find(int index) const {
        auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second;
    }
    bool has(int index) const { return items_.count(index) != 0; }
    const std::map<int, W *> &items() const { return items_; }
    const QString &name() const { return name_; }

private:
    QString name_;
    std::map<int, W *> items_;
};

// A control with its design name.
template <class W, class... Args>
W *named(const char *name, Args &&...args) {
    W *control = new W(std::forward<Args>(args)...);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A control's back colour (buttons, text boxes) and text colour, as the design sets them.
// A frame sets most colours to what they already are: such a call changes nothing and
// costs no palette resolution and no repaint.
namespace controlcolours {
using Roles = std::array<QPalette::ColorRole, 3>;
inline constexpr Roles BackRoles{QPalette::Button, QPalette::Base, QPalette::Window};
inline constexpr Roles TextRoles{QPalette::Text, QPalette::WindowText, QPalette::ButtonText};
inline constexpr std::array<QPalette::ColorGroup, 3> Groups{QPalette::Active, QPalette::Inactive,
                                                            QPalette::Disabled};

// The colours a control is given, role by role (each role of each group once), set on
// it in one palette.
class Look {
public:
    Look &set(QPalette::ColorGroup group, QPalette::ColorRole role, const QColor &colour) {
        entries_.append({group, role, colour});
        return *this;
    }
    Look &set(QPalette::ColorGroup group, const Roles &roles, const QColor &colour) {
        for (QPalette::ColorRole role : roles)
            set(group, role, colour);
        return *this;
    }
    // In every group.
    Look &set(const Roles &roles, const QColor &colour) {
        for (QPalette::ColorGroup group : Groups)
            set(group, roles, colour);
        return *this;
    }
    // Enabled, active or not.
    Look &setEnabled(const Roles &roles, const QColor &colour) {
        return set(QPalette::Active, roles, colour).set(QPalette::Inactive, roles, colour);
    }
    // True when the control's own palette already gives each role its colour.
    bool heldBy(const QWidget *control) const {
        if (!control->testAttribute(Qt::WA_SetPalette))
            return false;
        const QPalette &palette = control->palette();
        for (const Entry &entry : entries_)
            if (!palette.isBrushSet(entry.group, entry.role) || palette.color(entry.group, entry.role) != entry.colour)
                return false;
        return true;
    }
    QPalette on(QPalette palette) const {
        for (const Entry &entry : entries_)
            palette.setColor(entry.group, entry.role, entry.colour);
        return palette;
    }
    // A palette set anew, even one equal in its colours, is resolved again; a changed
    // one repaints the control.
    void applyTo(QWidget *control) const {
        if (!heldBy(control))
            control->setPalette(on(control->palette()));
    }

private:
    struct Entry {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor colour;
    };
    QVarLengthArray<Entry, 16> entries_;
};

inline void applyFilled(QWidget *control, const Look &look) {
    if (control->autoFillBackground() && look.heldBy(control))
        return;
    control->setPalette(look.on(control->palette()));
    control->setAutoFillBackground(true);
}
}  // namespace controlcolours

// A control's palette as setBackColour leaves it.
inline QPalette withBackColour(const QPalette &palette, const QColor &colour) {
    return controlcolours::Look().set(controlcolours::BackRoles, colour).on(palette);
}

inline void setBackColour(QWidget *control, const QColor &colour) {
    controlcolours::applyFilled(control, controlcolours::Look().set(controlcolours::BackRoles, colour));
}
// The colour the control was given, as it shows enabled (a greyed button may show it faded).
inline QColor backColour(const QWidget *control) {
    return control->palette().color(QPalette::Active, QPalette::Button);
}

// Greyed text that reads. Every text a palette greys while its control is disabled
// (a label's or an option's on the window, a box's on its ground, a button's caption on
// its face) takes the greyed shade of that ground (colours::greyedOn): the style's own
// grey reads at 1.6:1 on its light grey. The application's palette gets it at start-up,
// for every window, page and dialog that keeps it; a control given colours of its own
// gets it with them.
inline QPalette withReadableGreyedText(QPalette palette) {
    for (const auto &[text, ground] : {std::pair{QPalette::WindowText, QPalette::Window},
                                       std::pair{QPalette::Text, QPalette::Base},
                                       std::pair{QPalette::ButtonText, QPalette::Button}})
        palette.setColor(QPalette::Disabled, text,
                         colours::greyedOn(palette.color(QPalette::Disabled, ground),
                                           palette.color(QPalette::Active, text)));
    return palette;
}
inline void useReadableGreyedText() {
    QApplication::setPalette(withReadableGreyedText(QApplication::palette()));
}

// A button's back colour, with its caption (in `caption`, else as it was) greyed while
// disabled in the shade that reads on that colour, on a faded face where the colour
// leaves no greyed shade that could be told from the enabled caption. The same colours
// again leave the button as it is: the fuel buttons are given theirs on every frame.
inline void setButtonColour(QWidget *button, const QColor &colour,
                            const std::optional<QColor> &caption = {}) {
    using controlcolours::BackRoles;
    const QColor enabledCaption = caption ? *caption : button->palette().color(QPalette::Active, QPalette::ButtonText);
    const QColor face = colours::greyedFace(colour, enabledCaption);
    controlcolours::Look look;
    look.setEnabled(BackRoles, colour).set(QPalette::Disabled, BackRoles, face);
    if (caption)
        look.set(QPalette::Active, QPalette::ButtonText, *caption).set(QPalette::Inactive, QPalette::ButtonText, *caption);
    look.set(QPalette::Disabled, QPalette::ButtonText, colours::greyedOn(face, enabledCaption));
    controlcolours::applyFilled(button, look);
}

inline void setTextColour(QWidget *control, const QColor &colour) {
    controlcolours::Look().set(controlcolours::TextRoles, colour).applyTo(control);
}
inline QColor textColour(const QWidget *control) { return control->palette().color(QPalette::Text); }

// A text in `colour` where its hue tells a state (the status line), in the nearest shade
// of it that reads on the control's `ground`, enabled or disabled: a disabled control
// stands on a ground of its own.
inline void setReadableTextColour(QWidget *control, const QColor &colour, QPalette::ColorRole ground) {
    controlcolours::Look look;
    for (QPalette::ColorGroup group : controlcolours::Groups)
        look.set(group, controlcolours::TextRoles, colours::readableOn(colour, control->palette().color(group, ground)));
    look.applyTo(control);
}

// A control's back colour, with its text in the nearest shade of `text` that reads on
// it, greyed while disabled as a caption on that colour: a value in alarm on each phase
// of its blink, a step panel's title and mark in each of its colours.
inline void setReadableColours(QWidget *control, const QColor &back, const QColor &text) {
    const QColor shade = colours::readableOn(text, back);
    controlcolours::Look look;
    look.set(controlcolours::BackRoles, back).setEnabled(controlcolours::TextRoles, shade);
    look.set(QPalette::Disabled, controlcolours::TextRoles, colours::greyedOn(back, shade));
    controlcolours::applyFilled(control, look);
}

// A page panel of the main window in the design's blue: its captions white, silver while
// disabled; boxes, lists, buttons and the marks of check boxes and options keep their
// own light ground, their text greyed while disabled in the shade that reads on it.
inline void setPanelColours(QWidget *panel) {
    panel->setAutoFillBackground(true);
    QPalette blue = panel->palette();
    blue.setColor(QPalette::Window, colours::PageBlue);
    blue.setColor(QPalette::WindowText, colours::White);
    panel->setPalette(withReadableGreyedText(blue));
}

// A caption on a page panel in `colour`, or in the nearest shade of it that reads on the
// page blue (or the `ground` it stands on); greyed while disabled as every caption of
// the panel.
inline void setCaptionColour(QWidget *control, const QColor &colour, const QColor &ground = colours::PageBlue) {
    const QColor shade = colours::readableOn(colour, ground);
    controlcolours::Look()
        .setEnabled(controlcolours::TextRoles, shade)
        .set(QPalette::Disabled, QPalette::Text, shade)
        .set(QPalette::Disabled, QPalette::ButtonText, shade)
        .set(QPalette::Disabled, QPalette::WindowText, colours::greyedOn(ground, shade))
        .applyTo(control);
}

// A scroll bar on a page panel: the style draws its arrows in the text colour on the
// bar's own light buttons, where the panel's white captions would not show. Dark, and
// greyed while disabled in a shade that still shows there.
inline void setScrollBarColours(QWidget *bar) {
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, colours::Black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     colours::readableOn(colours::Silver, palette.color(QPalette::Disabled, QPalette::Button)));
    bar->setPalette(palette);
}

// A text box's text, written only when it differs: a text box repaints on every write.
inline void setBoxText(QLineEdit *box, const QString &text) {
    if (box->text() != text)
        box->setText(text);
}

// The secondary windows of the main window: its child windows, and the top-level
// windows it owns without being their parent (a window that must stay usable while the
// main window is disabled cannot be its child).
inline void setOwnerWindow(QWidget *window, QWidget *owner) {
    window->setProperty("ownerWindow", QVariant::fromValue<QObject *>(owner));
}
inline QList<QWidget *> secondaryWindows(QWidget *main) {
    QList<QWidget *> windows;
    for (QWidget *child : main->findChildren<QWidget *>())
        if (child->isWindow())
            windows << child;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->property("ownerWindow").value<QObject *>() == main)
            windows << window;
    return windows;
}
