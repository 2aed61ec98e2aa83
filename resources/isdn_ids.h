#pragma once

// String table ids of the CAPI binding's messages.
#define IDS_CAPI_NOT_INSTALLED 102
#define IDS_CAPI_DLL_MISSING 103
