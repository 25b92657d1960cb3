/*
 * Keeps the last value, decimals and text written for each box, and skips the write when all three
 * still match.
 */
#include "ui/shownnumbers.h"
#include "platform/numbers.h"
#include "ui/controls.h"
#include <QLineEdit>

void ShownNumbers::show(QLineEdit *box, double value, int decimals) {
    const auto it = shown_.find(box);
    // Comparing the box's present text catches a box that something else wrote since.
    if (it != shown_.end() && it->second.value == value && it->second.decimals == decimals &&
        box->text() == it->second.text)
        return;
    const QString text =
        decimals < 0 ? platform::numberText(value) : platform::fixedText(value, decimals);
    shown_[box] = {value, decimals, text};
    setBoxText(box, text);
}
