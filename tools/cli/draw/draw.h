// Drawing a planned picture in memory with the library's own drawing: a bitmap's rows as BarToBmp
// draws them, or a metafile's records as BarToWmf records them, with the add-on beside the symbol
// and the bars narrowed as planned.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_CLI_DRAW_H
#define LINORA_CLI_DRAW_H

#include "plan/plan.h"

// The plan's picture: for BMP and PNG the rows of a white 1-bit bitmap of the canvas, bottom-up,
// 32-bit aligned, 0 black; for the other formats the metafile's bits (its 18-byte header, then
// the records) in a window of the canvas. Returns a BAR_OUT_ code.
int DrawPlan(const Plan& plan, Bytes* drawn);

// The file BarToBmp or BarToWmf writes of the plan's picture (a library plan's), drawn in memory
// as they draw it, so that the tool writes it by a name of its own. Returns a BAR_OUT_ code.
int DrawLibraryFile(const Plan& plan, Bytes* file);

// The bars of a metafile's bits narrowed for ink that spreads: each run of touching bars loses
// reduction units in all across its two outer edges (the odd unit at the right or bottom),
// never below one unit; along x, or along y for a turned symbol. false for bits it cannot read.
bool ReduceBars(Bytes* metafile, int reduction, bool turned);

// ITF-14's frame of bearer bars opened at its ends: the two end bearers of the records left out
// (made empty), the bars above and below kept. false for bits it cannot read.
bool OpenBearers(Bytes* metafile);

// The bars of a metafile's bits that begin above the window cut off at its top (y 0), where the
// plan puts the symbol's top above the canvas. false for bits it cannot read.
bool TrimBarTops(Bytes* metafile);

#endif
