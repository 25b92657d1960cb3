#pragma once
#include <QString>
#include <QWidget>
#include <map>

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
