#pragma once
#include "shell/controls.h"

// The other colours the live pages use, beside the palette colours of controls.h.
namespace colours {
inline const QColor Black{0, 0, 0};
inline const QColor Yellow{255, 255, 0};           // 14
inline const QColor LightCyan{0, 255, 255};        // 11
inline const QColor White{255, 255, 255};          // 15
inline const QColor ButtonGrey{187, 224, 227};
}  // namespace colours
