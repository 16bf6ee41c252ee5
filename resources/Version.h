#pragma once
// The program's version and maker, shared by the version block, the About
// page and the watermark.
#define VD_VERSION_BINARY 1, 0, 0, 0
#define VD_VERSION_TEXT "1.0.0.0"
#define VD_COMPANY_NAME "Zentrova Screen Works"
#define VD_PRODUCT_NAME "Veridane01"
// Drawn as the watermark, shown and opened from the About page.
#define VD_MAKER_WEB_ADDRESS "www.zentrova.com"
