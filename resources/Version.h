#pragma once
// The program's version and maker, shared by the version block, the About
// page and the watermark.
#define VD_VERSION_BINARY 1, 0, 0, 0
#define VD_VERSION_TEXT "1.0.0.0"
#define VD_COMPANY_NAME "Zentrova Screen Works"
#define VD_PRODUCT_NAME "Veridane01"
// The maker as the settings key names it, and the title the program shows:
// also the names of its folder in the user's application data.
#define VD_MAKER_NAME "Zentrova"
#define VD_PROGRAM_TITLE "Veridane 01"
// Drawn as the watermark, shown and opened from the About page.
#define VD_MAKER_WEB_ADDRESS "www.zentrova.com"
