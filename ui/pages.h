#pragma once
#include "link/livedecode.h"
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <typeinfo>

class QWidget;

// The main window's pages and windows, found by type, and the openers they offer by
// name: the menu table and the pages that open other pages name them.
class Pages {
public:
    // A page or another window of the main window.
    void add(QWidget *page);
    // The one of type T; none is a programming error.
    template <class T>
    T &get() const {
        for (QWidget *page : pages_)
            if (auto *found = dynamic_cast<T *>(page))
                return *found;
        missing(typeid(T).name());
    }
    const QList<QWidget *> &all() const { return pages_; }

    // An opener registered twice, or opened without being registered, is a programming
    // error. Nothing opens once the window's close is kept (platform::closeIfKept).
    void addOpener(const QString &name, std::function<void()> open);
    bool hasOpener(const QString &name) const { return openers_.count(name) != 0; }
    void open(const QString &name) const;

    // The formatters of the parameter pages by name ("sevye", "gazolu", ...): a page
    // offers the procedures that fill its controls from the blocks; a stepper's rule and
    // the factory defaults run them by name. Offered twice, or run without being offered,
    // is a programming error.
    void addFormatter(const QString &name, std::function<void()> format);
    void format(const QString &name) const;

    // After every good ECU read: each page shapes itself to the ECU just read.
    void settingsRead() const;
    // Each page's part of a long frame's decoding inputs.
    void addDecodeInputs(LiveDecodeInputs &inputs) const;

private:
    [[noreturn]] static void missing(const char *type);
    QList<QWidget *> pages_;
    std::map<QString, std::function<void()>> openers_;
    std::map<QString, std::function<void()>> formatters_;
};
