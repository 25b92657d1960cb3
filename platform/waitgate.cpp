#include "platform/waitgate.h"
#include "platform/timer.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

namespace platform {

namespace {

const char *const OfferedProperty = "offeredDuringWaits";
const char *const KeptCloseProperty = "closeKeptDuringWaits";
const char *const ProgramEndProperty = "endsTheProgram";

// Sees every event of the application; acts only while a wait runs.
class Gate : public QObject {
public:
    int depth = 0;
    int endOffered = 0;
    bool exchange = false;
    int loads = 0;

    bool active() const { return depth > 0 || exchange; }
    bool loadRuns() const { return loads > 0 || exchange; }
    // A program load is never cut: no wait inside it offers the program's end.
    bool endIsOffered() const { return endOffered > 0 && !loadRuns(); }

    bool eventFilter(QObject *target, QEvent *event) override {
        // A release whose press was refused goes the same way, also once the wait has
        // ended between the two.
        const bool pressPending = mousePressRefused_ || keyPressRefused_;
        if (!active() && !pressPending)
            return false;
        auto *widget = qobject_cast<QWidget *>(target);
        if (!widget)
            return false;  // a window of the system: the event comes again to its widget
        if (!active()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress: mousePressRefused_ = false; return false;
            case QEvent::KeyPress: keyPressRefused_ = false; return false;
            case QEvent::MouseButtonRelease: return refuseRelease(mousePressRefused_);
            case QEvent::KeyRelease: return refuseRelease(keyPressRefused_);
            default: return false;
            }
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return refusePress(mousePressRefused_, widget);
        case QEvent::MouseButtonRelease:
            return refuseRelease(mousePressRefused_);
        case QEvent::KeyPress:
            return refusePress(keyPressRefused_, widget);
        case QEvent::KeyRelease:
            return refuseRelease(keyPressRefused_);
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return !offered(widget);
        case QEvent::Close:
            return closeDuringWait(widget, static_cast<QCloseEvent *>(event));
        default:
            return false;
        }
    }

    // The click's exchange has ended when no wait runs: a close kept meanwhile is
    // carried out then, after the event that ran the last wait has returned. A wait that
    // offers the program's end takes it at once.
    void postKeptClose() {
        if (!kept_ || posted_)
            return;
        posted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                posted_ = false;
                if (active() && !endIsOffered())
                    return;  // another wait began meanwhile: its end posts again
                const QPointer<QWidget> window = kept_;
                kept_ = nullptr;
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
    }

    // The busy look stays from a click's first wait that takes time to the click's end:
    // it goes once events run again outside every wait.
    void beginBusy() {
        if (!busyWindows_.empty())
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || offered(window))
                continue;
            window->setCursor(Qt::BusyCursor);
            busyWindows_.emplace_back(window);
        }
    }

    void postEndOfBusyLook() {
        if (busyWindows_.empty() || restorePosted_)
            return;
        restorePosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                restorePosted_ = false;
                if (active())
                    return;  // the end of the wait that runs now posts again
                for (const QPointer<QWidget> &window : busyWindows_)
                    if (window)
                        window->unsetCursor();
                busyWindows_.clear();
            },
            Qt::QueuedConnection);
    }

    void keep(QWidget *window, std::function<void()> whenKept) {
        window->setProperty(KeptCloseProperty, true);
        whenKept_.emplace_back(window, std::move(whenKept));
    }

    // The kept close runs now, through the window's own close. Once the program's end
    // has begun, it is not begun again from inside it.
    void carryOutKeptClose() {
        if (!kept_ || carrying_ || Timer::ticking() || loadRuns())
            return;
        const QPointer<QWidget> window = kept_;
        kept_ = nullptr;
        carrying_ = window;
        window->close();
        carrying_ = nullptr;
    }

private:
    bool refusePress(bool &refused, QWidget *widget) const {
        refused = !offered(widget);
        return refused;
    }

    // A press taken before the wait began ends as it began (a held "+" lets go).
    static bool refuseRelease(bool &pressRefused) {
        const bool refused = pressRefused;
        pressRefused = false;
        return refused;
    }

    // Whatever belongs to what a wait offers takes input with it: a dialog's controls, and
    // the windows it opens, its own popups among them (the file name's suggestion list,
    // a combo box's list, a menu), while Qt sends such a popup every key and press.
    bool offered(QWidget *widget) const {
        int steps = 0;  // an owner chain is short; a proxy that leads back ends here
        for (QWidget *w = widget; w && steps < 64; w = ownerOf(w), ++steps) {
            if (w->property(OfferedProperty).toBool() || qobject_cast<QDialog *>(w))
                return true;
            if (endIsOffered() && w->property(ProgramEndProperty).toBool())
                return true;
        }
        return false;
    }

    // A widget's parent; for a window that has none, what it stands for: the field whose
    // focus a suggestion list passes on, else the window it was opened over.
    static QWidget *ownerOf(QWidget *widget) {
        if (QWidget *parent = widget->parentWidget())
            return parent;
        if (QWidget *proxy = widget->focusProxy())
            return proxy;
        const QWindow *handle = widget->windowHandle();
        const QWindow *over = handle ? handle->transientParent() : nullptr;
        if (!over)
            return nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->windowHandle() == over)
                return window;
        return nullptr;
    }

    bool closeDuringWait(QWidget *window, QCloseEvent *event) {
        if (!window->property(KeptCloseProperty).toBool() || endIsOffered() || window == carrying_)
            return false;
        event->ignore();
        kept_ = window;
        for (const auto &[keeper, whenKept] : whenKept_)
            if (keeper == window && whenKept)
                whenKept();
        return true;
    }

    bool mousePressRefused_ = false;
    bool keyPressRefused_ = false;
    QPointer<QWidget> kept_;
    bool posted_ = false;
    std::vector<QPointer<QWidget>> busyWindows_;
    bool restorePosted_ = false;
    QPointer<QWidget> carrying_;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> whenKept_;
};

Gate *gate() {
    static QPointer<Gate> instance;
    if (!instance && qApp) {
        instance = new Gate;
        instance->setParent(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

}  // namespace

WaitScope::WaitScope(bool busyLook) {
    Gate *g = gate();
    if (!g)
        return;
    ++g->depth;
    if (busyLook)
        g->beginBusy();
}

WaitScope::~WaitScope() {
    Gate *g = gate();
    if (!g)
        return;
    if (--g->depth == 0 && !g->active()) {
        g->postEndOfBusyLook();
        g->postKeptClose();
    }
}

bool waiting() {
    Gate *g = gate();
    return g && g->active();
}

void exchangeRunning(bool running) {
    Gate *g = gate();
    if (!g)
        return;
    g->exchange = running;
    if (!g->active()) {
        g->postEndOfBusyLook();
        g->postKeptClose();
    }
}

void offerDuringWaits(QWidget *widget) { widget->setProperty(OfferedProperty, true); }

void keepCloseDuringWaits(QWidget *window, std::function<void()> whenKept) {
    if (Gate *g = gate())
        g->keep(window, std::move(whenKept));
}

void closeIfKept() {
    if (Gate *g = gate())
        g->carryOutKeptClose();
}

ProgramLoadRuns::ProgramLoadRuns() {
    closeIfKept();
    if (Gate *g = gate())
        ++g->loads;
}

ProgramLoadRuns::~ProgramLoadRuns() {
    if (Gate *g = gate())
        --g->loads;
}

bool programLoadRuns() {
    Gate *g = gate();
    return g && g->loadRuns();
}

void markProgramEnd(QWidget *control) { control->setProperty(ProgramEndProperty, true); }

ProgramEndOffered::ProgramEndOffered() {
    if (Gate *g = gate()) {
        ++g->endOffered;
        g->postKeptClose();
    }
}

ProgramEndOffered::~ProgramEndOffered() {
    if (Gate *g = gate())
        --g->endOffered;
}

}  // namespace platform
