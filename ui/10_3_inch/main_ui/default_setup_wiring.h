#pragma once
// The default setup's steps whose owners are in the program and the remote reset, joined before
// the main screen is built.
void connect_default_setup();
