#pragma once
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QStringList>
#include <QWidget>

// Which widgets repaint while it lives: a frame should repaint only what it changed.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    // The widgets painted, by object name (class name when unnamed), sorted.
    QStringList painted() const {
        QStringList names = times_.keys();
        names.sort();
        return names;
    }
    // How many times the widget of that name was painted.
    int times(const QString &name) const { return times_.value(name); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++times_[watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                     : watched->objectName()];
        return false;
    }

private:
    QHash<QString, int> times_;
};

// Lets the repaints that updates asked for happen now.
inline void repaintPending() {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}
