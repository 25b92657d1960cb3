#pragma once
#include "platform/dialogs.h"
#include <QStringList>

// The message boxes raised while it lives, answered OK, their texts kept in order.
struct Messages {
    Messages() {
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            texts << request.text;
            return platform::Answer::Ok;
        });
    }
    ~Messages() { platform::setMessageAnswerer({}); }
    QStringList texts;
};
