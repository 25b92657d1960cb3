#pragma once
#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QStringList>
#include <QWidget>

// Which widgets repaint while it lives: a frame should repaint only what it changed.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    // The widgets painted, by object name (class name when unnamed), sorted.
    QStringList painted() const {
        QStringList names = names_.values();
        names.sort();
        return names;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            names_.insert(watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                           : watched->objectName());
        return false;
    }

private:
    QSet<QString> names_;
};

// Lets the repaints that updates asked for happen now.
inline void repaintPending() {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}
