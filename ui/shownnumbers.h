#pragma once
#include <QString>
#include <unordered_map>

class QLineEdit;

// The numbers a page's boxes show, formatted and written only when the number changed:
// a live page gets the same values frame after frame. A box that another hand wrote
// since (a blank, a dash) gets its number again.
class ShownNumbers {
public:
    // The number's ordinary text, or with decimals >= 0 exactly that many decimals.
    void show(QLineEdit *box, double value, int decimals = -1);

private:
    struct Shown {
        double value;
        int decimals;
        QString text;
    };
    std::unordered_map<const QLineEdit *, Shown> shown_;
};
