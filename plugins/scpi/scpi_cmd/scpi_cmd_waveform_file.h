#pragma once
// :WAVeform:DAT?, the waveform-file block of one channel, all open channels or the digital
// channels: the file's head and each channel's compressed record, packed, as one block.
#include "plugins/scpi/parser/scpi_value.h"

struct scpi_context_t;

int scpi_waveform_DAT(scpi_context_t* ctx, int op, scpi_value_t* value);
