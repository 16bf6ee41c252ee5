// The wallpaper export of the configuration dialog.
#include "forms/uConfig.h"

void TfrmConfig::SetWallpaper() { throw Exception("The wallpaper export is not available in this build"); }
