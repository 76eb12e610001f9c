#pragma once
// An export that reads the acquisition memory stops the acquisition for as long as it reads,
// and between two of its chunks it gives "mtxMainThread" to the threads waiting for it (input,
// remote commands). The acquisition iteration must not run a frame in such a gap: it would
// start the acquisition again and overwrite the memory the export is reading. The export marks
// the memory lent (under "mtxMainThread") from its stop to its restart; the iteration runs no
// frame while it is marked.
void lend_acquisition_memory(bool lent);
bool acquisition_memory_lent();
