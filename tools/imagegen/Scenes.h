#pragma once
// The ten landscape photographs, each rendered at the size it is shipped in.
// Every function is deterministic: same pixels on every run and machine.
#include "tools/imagegen/Raster.h"

FloatImage RenderSunsetOverSea(int width, int height);            // img01 1200 x 900
FloatImage RenderFieldOnSlope(int width, int height);             // img02 1200 x 900
FloatImage RenderLakeBelowMountains(int width, int height);       // img03 1200 x 900
FloatImage RenderBirdsAboveClouds(int width, int height);         // img04 1200 x 877
FloatImage RenderRoadToChapelAtDusk(int width, int height);       // img05 1200 x 900
FloatImage RenderLoneTree(int width, int height);                 // img06 1200 x 754
FloatImage RenderPathUnderTrees(int width, int height);           // img07 1200 x 900
FloatImage RenderValleyBelowVolcanoes(int width, int height);     // img08 1200 x 710
FloatImage RenderMaizeBeforeVolcano(int width, int height);       // img09 1200 x 825
FloatImage RenderLakeShoreWithReeds(int width, int height);       // img10 1200 x 900
