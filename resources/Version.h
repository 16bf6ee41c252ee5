#pragma once
// The program's version, shared by the version block and the About page.
#define VD_VERSION_BINARY 1, 0, 0, 0
#define VD_VERSION_TEXT "1.0.0.0"
#define VD_COMPANY_NAME "Zentrova Screen Works"
#define VD_PRODUCT_NAME "Veridane01"
