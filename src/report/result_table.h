// The block's part of the result table.
#pragma once

#include "format/record_writer.h"
#include "model/block.h"

// The combined recapture arrays of the block, when PRT > 0.
void printCombinedArrays(RecordWriter& writer, const Design& design, const BlockData& data);

// The CV(PHI), CV(PHI') (two-age model only), CV(N) and EXP(M) rows; the
// young CVs as the report keeps them from block to block.
void printResultRows(RecordWriter& writer, const Design& design, const Block& block,
                     const SavedYoungSurvival& young);
