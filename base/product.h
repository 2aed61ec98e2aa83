#pragma once

// The program's name and version, defined once: window title, tooltip, message-box caption,
// about box and the identification sent to the service. Macros, so the resource scripts can use
// them as well.
#define TOLVANE_PRODUCT_NAME "Tolvane"
#define TOLVANE_VERSION "2.0.5"

#ifndef RC_INVOKED
inline constexpr char kProductName[] = TOLVANE_PRODUCT_NAME;
#endif
