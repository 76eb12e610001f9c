#pragma once
// The HORIZON window behind the H button and the ANALYZE window behind its key (before the
// main screen is built).
void connect_horiz_windows();
